// Reading JSON request bodies: every refusal with its exact status and text, and what the
// accepted bodies become.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "api/body.hpp"

namespace tv::api {
namespace {

using nlohmann::json;

// Opens the text of each 400 refusal in the tables below, given when the body is not well-formed
// JSON or nests too deep.
const std::string kSyntax = "Failed to parse the request body as JSON: ";
// Opens the text of each 422 refusal, given when the JSON read so far is well formed but does not
// fit the record.
const std::string kData = "Failed to deserialize the JSON body into the target type: ";

// One body read against one record, with the exact outcome. The record is pointed to, not owned,
// so it must outlive the table.
struct Case {
  const BodyRecord* record;
  std::string body;
  int status;            // 0: accepted
  std::string expected;  // the refusal text, or the accepted fields as JSON
};

// Runs one case through parse_json_body, which gives a variant of either the accepted fields or a
// refusal. Which of the two it must hold follows from the status in the case, so a table can mix
// accepted and refused bodies.
void check(const Case& c) {
  // The cases of a table share the assertion lines below, so only this trace tells which record
  // and body failed.
  SCOPED_TRACE(std::string(c.record->name) + " from " + c.body);
  auto got = parse_json_body(*c.record, c.body);
  if (c.status == 0) {
    // The message after << is built only when the assertion fails. The variant then holds the
    // refusal, so std::get does not throw. The refused branch below relies on the same rule the
    // other way round.
    ASSERT_TRUE(std::holds_alternative<json>(got)) << std::get<BodyRejection>(got).text;
    // Both sides are compared as dumped text. Parsing the expected JSON first sorts its keys, so a
    // case may list fields in record order. Comparing text rather than json values also keeps 0
    // apart from 0.0, which compare equal as values.
    EXPECT_EQ(std::get<json>(got).dump(), json::parse(c.expected).dump());
  } else {
    ASSERT_TRUE(std::holds_alternative<BodyRejection>(got)) << std::get<json>(got).dump();
    EXPECT_EQ(std::get<BodyRejection>(got).status, c.status);
    EXPECT_EQ(std::get<BodyRejection>(got).text, c.expected);
  }
}

TEST(JsonBody, RecordsFromObjectsAndArrays) {
  // Fields that may be left out get a fixed value: null for template, outline and params, false
  // for open, an empty string for query. A given empty string stays apart from an absent one, as
  // the two template cases show. A position may span the whole signed 64-bit range. Within a
  // free-form value such as outline, the last of two equal keys wins, -0 becomes the float -0.0,
  // and 1e-400 is too small for a double and becomes 0.0 instead of being refused.
  const std::vector<Case> cases = {
      {&kPathBody, R"({"path":"a","Path":1,"x":[[[]]]})", 0, R"({"path":"a"})"},
      {&kPathBody, R"({"pa\u0074h":"\u00e9\n"})", 0, R"({"path":"é\n"})"},
      {&kPathBody, R"(["a"])", 0, R"({"path":"a"})"},
      {&kPathBody, "{\"path\":\"a\"}\n   \t\r", 0, R"({"path":"a"})"},
      {&kPathBody, R"({"path":""})", 0, R"({"path":""})"},
      {&kCreateFileBody, R"(["/w","n"])", 0, R"({"parentPath":"/w","name":"n","template":null})"},
      {&kCreateFileBody, R"({"parentPath":"/w","name":"n","template":null})", 0,
       R"({"parentPath":"/w","name":"n","template":null})"},
      {&kCreateFileBody, R"({"name":"n","template":"","parentPath":"/w"})", 0,
       R"({"parentPath":"/w","name":"n","template":""})"},
      {&kCreateFolderBody, R"({"parentPath":"/w","name":"d"})", 0, R"({"parentPath":"/w","name":"d"})"},
      {&kContentBody, R"({"content":"line\r\n\ud83d\ude00"})", 0, R"({"content":"line\r\n😀"})"},
      {&kCaretBody, R"({"position": -3})", 0, R"({"position":-3})"},
      {&kCaretBody, R"({"position": -9223372036854775808})", 0, R"({"position":-9223372036854775808})"},
      {&kCaretBody, R"({"position": 9223372036854775807})", 0, R"({"position":9223372036854775807})"},
      {&kOutlineBody, "{}", 0, R"({"outline":null})"},
      {&kOutlineBody, "[]", 0, R"({"outline":null})"},
      {&kOutlineBody, R"({"outline":{"b":1,"a":[2.5,-0,"x",{"k":1,"k":2}],"B":true}})", 0,
       R"({"outline":{"B":true,"a":[2.5,-0.0,"x",{"k":2}],"b":1}})"},
      {&kOutlineBody, R"({"outline":1e-400})", 0, R"({"outline":0.0})"},
      {&kRenameBody, R"({"nextName":"b","path":"a"})", 0, R"({"path":"a","nextName":"b"})"},
      {&kMoveBody, R"(["s","t"])", 0, R"({"sourcePath":"s","targetDirectoryPath":"t"})"},
      {&kOpenBody, "{}", 0, R"({"open":false})"},
      {&kOpenBody, "[]", 0, R"({"open":false})"},
      {&kOpenBody, "[true]", 0, R"({"open":true})"},
      {&kQueryBody, "{}", 0, R"({"query":""})"},
      {&kActionRequest, R"({"action":"x"})", 0, R"({"action":"x","params":null})"},
      {&kActionRequest, R"({"action":"","params":[1,"a"]})", 0, R"({"action":"","params":[1,"a"]})"},
      {&kActionRequest, R"(["getTree"])", 0, R"({"action":"getTree","params":null})"},
      // Values of unnamed keys are only checked for form: not for valid text or paired
      // surrogates, nor against the number range, and they may repeat.
      {&kPathBody, "{\"x\":\"\xFF\\uDC00\",\"x\":1e999,\"path\":\"a\",\"x\":{\"\":[{}]}}", 0, R"({"path":"a"})"},
  };
  // A failed ASSERT inside check returns from check alone, so the cases after it still run.
  for (const Case& c : cases) check(c);
}

// Well-formed values that do not fit give 422. A fault in a field's value is prefixed with the
// field's name, or with its index when the record is an array, as in "[1]: ". Faults of the record
// as a whole, such as a missing or repeated field, a wrong length or a wrong outer type, carry no
// prefix. Reading ends at the first fault, so {"path": 5, x reports the integer and never reaches
// the stray x.
TEST(JsonBody, DataFaults) {
  // The column is the number of bytes consumed on the line when the fault is found. In {"path": 5}
  // the number ends at column 10, but an array or object is refused before its bracket is
  // consumed, so {"path": [1]} gives 9. A duplicate is found after the key and the blanks behind
  // it, hence 18 and, with two blanks, 20. Integers from 2^63 to 2^64-1 are an invalid value for
  // i64, while those beyond, or below -2^63, are read as floats and so are an invalid type. Float
  // text switches to an exponent between 0.00001 and 1e-6.
  const std::vector<Case> cases = {
      {&kPathBody, "{}", 422, kData + "missing field `path` at line 1 column 2"},
      {&kPathBody, R"({"path": 5})", 422, kData + "path: invalid type: integer `5`, expected a string at line 1 column 10"},
      {&kPathBody, R"({"path":"a","path":"b"})", 422, kData + "duplicate field `path` at line 1 column 18"},
      {&kPathBody, R"({"path":"a","path"  :"b"})", 422, kData + "duplicate field `path` at line 1 column 20"},
      {&kPathBody, "[]", 422, kData + "invalid length 0, expected struct PathBody with 1 element at line 1 column 2"},
      {&kPathBody, R"({"path": 5, x)", 422, kData + "path: invalid type: integer `5`, expected a string at line 1 column 10"},
      {&kPathBody, R"({"path": [1]})", 422, kData + "path: invalid type: sequence, expected a string at line 1 column 9"},
      {&kPathBody, R"({"path":{}})", 422, kData + "path: invalid type: map, expected a string at line 1 column 8"},
      {&kPathBody, R"({"path":null})", 422, kData + "path: invalid type: null, expected a string at line 1 column 12"},
      {&kPathBody, R"({"path":false})", 422, kData + "path: invalid type: boolean `false`, expected a string at line 1 column 13"},
      {&kPathBody, R"("x")", 422, kData + "invalid type: string \"x\", expected struct PathBody at line 1 column 3"},
      {&kPathBody, "null", 422, kData + "invalid type: null, expected struct PathBody at line 1 column 4"},
      {&kPathBody, " -12", 422, kData + "invalid type: integer `-12`, expected struct PathBody at line 1 column 4"},
      {&kRenameBody, R"(["a", 5])", 422, kData + "[1]: invalid type: integer `5`, expected a string at line 1 column 7"},
      {&kRenameBody, R"({"path":"a"})", 422, kData + "missing field `nextName` at line 1 column 12"},
      {&kCreateFileBody, R"(["/w"])", 422, kData + "invalid length 1, expected struct CreateFileBody with 3 elements at line 1 column 6"},
      {&kCreateFolderBody, "[\n]", 422, kData + "invalid length 0, expected struct CreateFolderBody with 2 elements at line 2 column 1"},
      {&kCreateFileBody, R"({"parentPath":"/w","name":"n","template":3})", 422,
       kData + "template: invalid type: integer `3`, expected a string at line 1 column 42"},
      {&kContentBody, R"({"content":["a"]})", 422, kData + "content: invalid type: sequence, expected a string at line 1 column 11"},
      {&kCaretBody, R"({"position": 1.5})", 422, kData + "position: invalid type: floating point `1.5`, expected i64 at line 1 column 16"},
      {&kCaretBody, R"({"position": -0})", 422, kData + "position: invalid type: floating point `-0.0`, expected i64 at line 1 column 15"},
      {&kCaretBody, R"({"position": 5.0})", 422, kData + "position: invalid type: floating point `5.0`, expected i64 at line 1 column 16"},
      {&kCaretBody, R"({"position": 1e3})", 422, kData + "position: invalid type: floating point `1000.0`, expected i64 at line 1 column 16"},
      {&kCaretBody, R"({"position": 1e20})", 422, kData + "position: invalid type: floating point `1e20`, expected i64 at line 1 column 17"},
      {&kCaretBody, R"({"position": 0.000001})", 422, kData + "position: invalid type: floating point `1e-6`, expected i64 at line 1 column 21"},
      {&kCaretBody, R"({"position": 0.00001})", 422, kData + "position: invalid type: floating point `0.00001`, expected i64 at line 1 column 20"},
      {&kCaretBody, R"({"position": 0.0001})", 422, kData + "position: invalid type: floating point `0.0001`, expected i64 at line 1 column 19"},
      {&kCaretBody, R"({"position": 18446744073709551616})", 422,
       kData + "position: invalid type: floating point `1.8446744073709552e19`, expected i64 at line 1 column 33"},
      {&kCaretBody, R"({"position": -9223372036854775809})", 422,
       kData + "position: invalid type: floating point `-9.223372036854776e18`, expected i64 at line 1 column 33"},
      {&kCaretBody, R"({"position": 9223372036854775808})", 422,
       kData + "position: invalid value: integer `9223372036854775808`, expected i64 at line 1 column 32"},
      {&kCaretBody, R"({"position": 18446744073709551615})", 422,
       kData + "position: invalid value: integer `18446744073709551615`, expected i64 at line 1 column 33"},
      {&kCaretBody, R"({"position":"a\"b\\c\u0001\n"})", 422,
       kData + R"(position: invalid type: string "a\"b\\c\u{1}\n", expected i64 at line 1 column 29)"},
      {&kCaretBody, R"({"position":true})", 422, kData + "position: invalid type: boolean `true`, expected i64 at line 1 column 16"},
      {&kOpenBody, R"({"open": null})", 422, kData + "open: invalid type: null, expected a boolean at line 1 column 13"},
      {&kOpenBody, R"({"open": 1})", 422, kData + "open: invalid type: integer `1`, expected a boolean at line 1 column 10"},
      {&kOpenBody, R"({"open": "true"})", 422, kData + "open: invalid type: string \"true\", expected a boolean at line 1 column 15"},
      {&kQueryBody, R"({"query": null})", 422, kData + "query: invalid type: null, expected a string at line 1 column 14"},
      {&kActionRequest, R"({"params":{}})", 422, kData + "missing field `action` at line 1 column 13"},
      {&kActionRequest, "[]", 422, kData + "invalid length 0, expected struct ActionRequest with 2 elements at line 1 column 2"},
  };
  for (const Case& c : cases) check(c);
}

// Malformed JSON gives 400, and the prefix tells how far the reader had got. Inside outline it
// follows keys and indexes, with ? where the next key is not yet known: in {"items":[0,{"a":1,}]}
// the fault lies past the value of a, hence outline.items[1].?. Once a key is read it is named,
// even when its colon is missing. Between fields of the record itself there is no prefix. The
// value of an unnamed key is reported under that key alone, as x and not x[1].
TEST(JsonBody, SyntaxFaults) {
  const std::vector<Case> cases = {
      {&kPathBody, "", 400, kSyntax + "EOF while parsing a value at line 1 column 0"},
      {&kPathBody, "  \n ", 400, kSyntax + "EOF while parsing a value at line 2 column 1"},
      {&kPathBody, "\xEF\xBB\xBF{\"path\":\"a\"}", 400, kSyntax + "expected value at line 1 column 1"},
      {&kPathBody, R"(["a","b"])", 400, kSyntax + "trailing characters at line 1 column 6"},
      {&kPathBody, R"(["a",])", 400, kSyntax + "trailing comma at line 1 column 6"},
      {&kPathBody, R"(["a",)", 400, kSyntax + "trailing characters at line 1 column 5"},
      {&kPathBody, R"(["a" x])", 400, kSyntax + "trailing characters at line 1 column 6"},
      {&kPathBody, R"(["a")", 400, kSyntax + "EOF while parsing a list at line 1 column 4"},
      {&kPathBody, "[", 400, kSyntax + "[0]: EOF while parsing a list at line 1 column 1"},
      {&kPathBody, R"({"path":"a",})", 400, kSyntax + "trailing comma at line 1 column 13"},
      {&kPathBody, R"({"path" "a"})", 400, kSyntax + "path: expected `:` at line 1 column 9"},
      {&kPathBody, R"({"path")", 400, kSyntax + "path: EOF while parsing an object at line 1 column 7"},
      {&kPathBody, R"({"path":"a"} x)", 400, kSyntax + "trailing characters at line 1 column 14"},
      {&kPathBody, R"({"path":"a"})" "\n\n  }", 400, kSyntax + "trailing characters at line 3 column 3"},
      {&kPathBody, R"({"path":"a")", 400, kSyntax + "EOF while parsing an object at line 1 column 11"},
      {&kPathBody, R"({"path":"a" "b"})", 400, kSyntax + "expected `,` or `}` at line 1 column 13"},
      {&kPathBody, R"({"path":"a",)", 400, kSyntax + "EOF while parsing a value at line 1 column 12"},
      {&kPathBody, R"({"path":"a)", 400, kSyntax + "path: EOF while parsing a string at line 1 column 10"},
      {&kPathBody, R"({"pa)", 400, kSyntax + "EOF while parsing a string at line 1 column 4"},
      {&kPathBody, R"({"path":)", 400, kSyntax + "path: EOF while parsing a value at line 1 column 8"},
      {&kPathBody, "{1:2}", 400, kSyntax + "key must be a string at line 1 column 2"},
      {&kPathBody, "{,}", 400, kSyntax + "key must be a string at line 1 column 2"},
      {&kPathBody, R"({"path":"a",1})", 400, kSyntax + "key must be a string at line 1 column 13"},
      {&kPathBody, R"({"path":"a\q"})", 400, kSyntax + "path: invalid escape at line 1 column 12"},
      {&kPathBody, R"({"path":"\u12G4"})", 400, kSyntax + "path: invalid escape at line 1 column 15"},
      {&kPathBody, R"({"path":"\u12)", 400, kSyntax + "path: EOF while parsing a string at line 1 column 13"},
      {&kPathBody, "{\"path\":\"\xFF\"}", 400, kSyntax + "path: invalid unicode code point at line 1 column 11"},
      {&kPathBody, "{\"path\":\"\xED\xA0\x80\"}", 400, kSyntax + "path: invalid unicode code point at line 1 column 13"},
      {&kPathBody, "{\"path\":\"a\tb\"}", 400,
       kSyntax + "path: control character (\\u0000-\\u001F) found while parsing a string at line 1 column 11"},
      {&kPathBody, "{\"path\":\"a\nb\"}", 400,
       kSyntax + "path: control character (\\u0000-\\u001F) found while parsing a string at line 2 column 0"},
      {&kPathBody, R"({"path":"\uDC00"})", 400, kSyntax + "path: lone leading surrogate in hex escape at line 1 column 15"},
      {&kPathBody, R"({"path":"\uD800\u0041"})", 400, kSyntax + "path: lone leading surrogate in hex escape at line 1 column 21"},
      {&kPathBody, R"({"path":"\uD800x"})", 400, kSyntax + "path: unexpected end of hex escape at line 1 column 16"},
      {&kPathBody, R"({"path":"\uD800\n"})", 400, kSyntax + "path: unexpected end of hex escape at line 1 column 17"},
      {&kPathBody, R"({"path": 1e400})", 400, kSyntax + "path: number out of range at line 1 column 14"},
      {&kPathBody, R"({"path": nul})", 400, kSyntax + "path: expected ident at line 1 column 13"},
      {&kPathBody, R"({"path": n)", 400, kSyntax + "path: EOF while parsing a value at line 1 column 10"},
      {&kPathBody, R"({"path": @})", 400, kSyntax + "path: expected value at line 1 column 10"},
      {&kOpenBody, R"({"open": tru})", 400, kSyntax + "open: expected ident at line 1 column 13"},
      {&kCaretBody, R"({"position": 01})", 400, kSyntax + "position: invalid number at line 1 column 15"},
      {&kCaretBody, R"({"position": -x})", 400, kSyntax + "position: invalid number at line 1 column 15"},
      {&kCaretBody, R"({"position": 1.})", 400, kSyntax + "position: invalid number at line 1 column 16"},
      {&kCaretBody, R"({"position": 1.)", 400, kSyntax + "position: EOF while parsing a value at line 1 column 15"},
      {&kCaretBody, R"({"position": 1e+})", 400, kSyntax + "position: invalid number at line 1 column 17"},
      {&kCaretBody, R"({"position": 1e400})", 400, kSyntax + "position: number out of range at line 1 column 18"},
      {&kCaretBody, R"({"position": -1e99999999999999999999})", 400, kSyntax + "position: number out of range at line 1 column 36"},
      {&kOutlineBody, R"({"outline": [1, 2, ]})", 400, kSyntax + "outline[2]: trailing comma at line 1 column 20"},
      {&kOutlineBody, R"({"outline":[1 2]})", 400, kSyntax + "outline[1]: expected `,` or `]` at line 1 column 15"},
      {&kOutlineBody, R"({"outline":[1)", 400, kSyntax + "outline[1]: EOF while parsing a list at line 1 column 13"},
      {&kOutlineBody, R"({"outline":{"items":[0,{"a":1,}]}})", 400, kSyntax + "outline.items[1].?: trailing comma at line 1 column 31"},
      {&kOutlineBody, R"({"outline":{"a" 1}})", 400, kSyntax + "outline.a: expected `:` at line 1 column 17"},
      {&kOutlineBody, R"({"outline":{"a":1 "b":2}})", 400, kSyntax + "outline.?: expected `,` or `}` at line 1 column 19"},
      {&kOutlineBody, R"([[1,]])", 400, kSyntax + "[0][1]: trailing comma at line 1 column 5"},
      {&kOutlineBody, R"([1 2])", 400, kSyntax + "trailing characters at line 1 column 4"},
      {&kOutlineBody, R"({"outline": 1e400})", 400, kSyntax + "outline: number out of range at line 1 column 17"},
      {&kRenameBody, R"(["a" "b"])", 400, kSyntax + "[1]: expected `,` or `]` at line 1 column 6"},
      // Unnamed keys: their values must still be well-formed.
      {&kPathBody, R"({"path":"a","x":[1,]})", 400, kSyntax + "x: trailing comma at line 1 column 20"},
      {&kPathBody, R"({"path":"a","x":{"k" 1}})", 400, kSyntax + "x: expected `:` at line 1 column 22"},
      {&kPathBody, R"({"path":"a","x":[[[)", 400, kSyntax + "x: EOF while parsing a list at line 1 column 19"},
      {&kPathBody, "{\"x\":\"a\x01\"}", 400,
       kSyntax + "x: control character (\\u0000-\\u001F) found while parsing a string at line 1 column 8"},
      {&kPathBody, R"({"x":"\x"})", 400, kSyntax + "x: invalid escape at line 1 column 8"},
      // The first fault met wins, whatever its kind.
      {&kPathBody, R"({"path":"a","path":)", 422, kData + "duplicate field `path` at line 1 column 18"},
      {&kRenameBody, R"([1, )", 422, kData + "[0]: invalid type: integer `1`, expected a string at line 1 column 2"},
  };
  for (const Case& c : cases) check(c);
}

// Gives depth opening brackets, then inner, then as many closing ones: nested(2, "{}") is [[{}]].
// With an empty inner, the innermost array is empty and counts as one of the levels.
std::string nested(std::size_t depth, std::string_view inner = "") {
  return std::string(depth, '[') + std::string(inner) + std::string(depth, ']');
}

// Values that are kept may nest only so deep, while skipped ones may nest without that limit. The
// bodies with 100'000 brackets make sure that the limit stops the reader early and that skipping
// copes with any such depth.
TEST(JsonBody, NestingIsBounded) {
  // Builds the place named by the refusal. The bracket that goes too far is the 127th array, which
  // is element 0 of the 126 arrays around it, so [0] is added 126 times.
  std::string path = "outline";
  for (int k = 0; k < 126; ++k) path += "[0]";
  // The record's object and 126 arrays make 127 levels and pass; one more array is refused. The
  // text {"outline": takes 11 bytes, so the 127th bracket is at column 11 + 127 = 138, however
  // many follow it. For the skipped value, {"x": takes 5 bytes and the 100'000 brackets end at
  // column 100005. The brace after them is the 100006th byte, and it stands where a value is
  // expected.
  const std::vector<Case> cases = {
      // The record's own object is the first of at most 127 levels.
      {&kOutlineBody, "{\"outline\":" + nested(126) + "}", 0, "{\"outline\":" + nested(126) + "}"},
      {&kOutlineBody, "{\"outline\":" + nested(127) + "}", 400,
       kSyntax + path + ": recursion limit exceeded at line 1 column 138"},
      {&kOutlineBody, "{\"outline\":" + nested(100'000) + "}", 400,
       kSyntax + path + ": recursion limit exceeded at line 1 column 138"},
      // Values of unnamed keys are skipped whatever their depth.
      {&kPathBody, "{\"x\":" + nested(1000) + ",\"path\":\"a\"}", 0, R"({"path":"a"})"},
      {&kPathBody, "{\"path\":\"a\",\"x\":" + nested(100'000, "{\"k\":[{}]}") + "}", 0, R"({"path":"a"})"},
      {&kPathBody, "{\"x\":" + std::string(100'000, '[') + "}", 400,
       kSyntax + "x: expected value at line 1 column 100006"},
      {&kPathBody, "{\"x\":" + std::string(100'000, '['), 400,
       kSyntax + "x: EOF while parsing a list at line 1 column 100005"},
  };
  for (const Case& c : cases) check(c);
}

// A body counts as JSON when its type is application/json or application/ with a name ending in
// +json, whatever the case of the letters. Something must stand before the suffix, so
// application/+json is refused. The rest of the header has to be well formed too: a parameter
// without a value or an unclosed quote is refused, though a lone semicolon at the end is allowed.
TEST(JsonBody, ContentTypeMustNameJson) {
  // An absent header, another type and a malformed one all get this same text, so the client can't
  // tell them apart by it.
  const std::string kRefused = "Expected request with `Content-Type: application/json`";
  // The header value and whether it is accepted. nullopt stands for a request without the header,
  // which is a case of its own beside an empty value.
  const std::vector<std::pair<std::optional<std::string>, bool>> cases = {
      {std::nullopt, false},
      {"application/json", true},
      {"application/json; charset=utf-8", true},
      {"APPLICATION/JSON; CHARSET=UTF-8", true},
      {"Application/Json;charset=\"utf-8\"", true},
      {"application/vnd.api+json", true},
      {"application/ld+JSON ; profile=x", true},
      {"application/json;", true},
      {"text/plain", false},
      {"text/json", false},
      {"application/jsonx", false},
      {"application/x-json-seq", false},
      {"application/+json", false},
      {"application/json; charset", false},
      {"application/json; charset=\"utf-8", false},
      {"application/json\x01", false},
      {"application/json; x=\xC3\xA9", false},
      {"application /json", false},
      {"application", false},
      {"", false},
  };
  for (const auto& [type, accepted] : cases) {
    SCOPED_TRACE(type.value_or("(none)"));
    // An empty result means that the type is accepted, hence the negation in the comparison below.
    const auto refused = refuse_content_type(type);
    EXPECT_EQ(!refused, accepted);
    // The refusal is read only when there is one, so a wrongly accepted type fails the check above
    // without dereferencing an empty result.
    if (refused) {
      EXPECT_EQ(refused->status, 415);
      EXPECT_EQ(refused->text, kRefused);
    }
  }
}

}  // namespace
}  // namespace tv::api
