// The one place where Asio and Beast are compiled; everything else includes only headers.
#include <utility>

#include <boost/asio/impl/src.hpp>
#include <boost/beast/src.hpp>
