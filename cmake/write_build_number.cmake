# Writes the program's build stamp: version, "+", and the build time in seconds.
string(TIMESTAMP number "%s" UTC)
file(WRITE ${OUT} "#include \"app/build_stamp.hpp\"\n\nnamespace tv::app {\n\nstd::string_view build_stamp() { return \"${VERSION}+${number}\"; }\n\n}  // namespace tv::app\n")
