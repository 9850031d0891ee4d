// The bridged routes over loopback, with a fake page: what each route forwards, its status,
// and the refusals that stop a request before it reaches the page.
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "api_fixture.hpp"

namespace tv::api {
namespace {

// A file holding `body`, for bodies too big for a command line; removed with the object.
// Test programs run side by side, so the name holds the process id.
struct BodyFile {
  // The temporary stream is closed at the end of its statement, so the whole body is on disk
  // before a request reads it. The counter keeps names apart within one process: the first file
  // ends in "-1", the next in "-2". Keep the object alive until the last call that uses arg(), and
  // do not copy it, because each copy would remove the same file.
  explicit BodyFile(const std::string& body)
      : path(testing::TempDir() + "api-routes-" + std::to_string(::getpid()) + "-" + std::to_string(++count)) {
    std::ofstream(path, std::ios::binary) << body;
  }
  ~BodyFile() { std::remove(path.c_str()); }
  // The leading "@" makes --data-binary send the file's content instead of the text itself.
  std::string arg() const { return "@" + path; }
  std::string path;
  static inline int count = 0;
};

// The path goes last because the tables use args.back() as their trace text. --data-binary sends
// the bytes unchanged, but a body that starts with "@" is taken as a file name, which is how a
// BodyFile is passed in.
std::vector<std::string> post(std::string path, std::string body, std::string type = "application/json") {
  return {"-X", "POST", "-H", "content-type: " + type, "--data-binary", std::move(body), std::move(path)};
}

// The page handler supplies only the inner {"done":true}; the client must see it wrapped, with
// "ok" before "data".
const std::string kAnswer = R"({"ok":true,"data":{"done":true}})";

class Routes : public ApiTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    ApiTest::SetUp();
    // The fake page gives one answer whatever the action, so differences in status come from the
    // route alone.
    page([](const test::Event&) -> json { return {{"done", true}}; });
  }
};

TEST_P(Routes, ForwardTheirActionAndParams) {
  // Both over the 2,097,152-byte limit and invalid as JSON, so a row that succeeds with it proves
  // that the route neither parses nor limits the body.
  const BodyFile big(std::string(3'000'000, '{'));
  struct Case {
    std::vector<std::string> args;
    std::string action;
    std::string params;  // as the page receives it
    int status;
  };
  // Typed routes forward only the fields they know: "x" and the wrongly cased "Path" are dropped.
  // A JSON array fills the fields by position, so ["/w","n.md",""] gives parentPath, name and
  // template. An absent template becomes null, while an empty one stays "". In tab ids %2F and %2f
  // both become a slash within one segment, but "%2x" is no valid escape and stays as it is, as
  // does "+".
  const std::vector<Case> cases = {
      {{"/api/state"}, "getState", "{}", 200},
      {{"/api/tree?x=1"}, "getTree", "{}", 200},
      {{"-X", "POST", "/api/tree/refresh"}, "refreshTree", "{}", 200},
      {post("/api/workspace/open", R"({"path":" /w/ "})"), "openWorkspace", R"({"path":" /w/ "})", 200},
      {post("/api/files/open", R"({"path":"/w/a.md","x":1,"Path":2})"), "openFile", R"({"path":"/w/a.md"})", 200},
      {post("/api/files", R"({"parentPath":"/w","name":"n.md"})"), "createFile",
       R"({"name":"n.md","parentPath":"/w","template":null})", 201},
      {post("/api/files", R"(["/w","n.md",""])", "Application/Vnd.X+JSON; charset=utf-8"), "createFile",
       R"({"name":"n.md","parentPath":"/w","template":""})", 201},
      // Plain routes take any body, or none, and never demand a content type.
      {post("/api/notes", R"({"x":1})"), "createNote", "{}", 201},
      {{"-X", "POST", "-H", "content-type:", "--data-binary", big.arg(), "/api/notes"}, "createNote", "{}", 201},
      {post("/api/folders", R"({"name":"d","parentPath":"/w"})"), "createFolder", R"({"name":"d","parentPath":"/w"})", 201},
      {{"-X", "POST", "/api/save"}, "saveActive", "{}", 200},
      {{"-X", "POST", "/api/save-all"}, "saveAll", "{}", 200},
      {post("/api/entries/rename", R"({"path":"/w/a","nextName":"b"})"), "rename", R"({"nextName":"b","path":"/w/a"})", 200},
      {post("/api/entries/move", R"(["/w/a","/w/d"])"), "move", R"({"sourcePath":"/w/a","targetDirectoryPath":"/w/d"})", 200},
      {post("/api/entries/delete", R"({"path":"/w/a","recursive":true})"), "delete", R"({"path":"/w/a"})", 200},
      {{"/api/content"}, "getContent", "{}", 200},
      // The generic route passes any action and any params on, and never answers 201.
      {post("/api/action", R"({"action":"getTree"})"), "getTree", "null", 200},
      {post("/api/action", R"({"action":"createNote","params":[1,"a"]})"), "createNote", R"([1,"a"])", 200},
      {post("/api/action", R"({"params":{"b":1,"a":{"d":[],"c":2},"b":3},"action":""})"), "", R"({"a":{"c":2,"d":[]},"b":3})", 200},
      {post("/api/action", R"({"action":"x","params":"text"})"), "x", R"("text")", 200},
      // Tab ids: percent-decoded, otherwise untouched.
      {{"/api/tabs/C%3A%2Fnotes%2fa.md/content"}, "getContent", R"({"tabId":"C:/notes/a.md"})", 200},
      {{"/api/tabs/x/content?a=1"}, "getContent", R"({"tabId":"x"})", 200},
      {post("/api/tabs/%2Fw%2Fa.md/content", R"({"content":"# T\r\n"})"), "setContent", R"({"content":"# T\r\n","tabId":"/w/a.md"})", 200},
      {post("/api/tabs/x/caret", R"({"position":-3})"), "setCaret", R"({"position":-3,"tabId":"x"})", 200},
      {post("/api/tabs/x/caret", R"({"position":-9223372036854775808})"), "setCaret",
       R"({"position":-9223372036854775808,"tabId":"x"})", 200},
      {post("/api/tabs/x/outline", "{}"), "setOutline", R"({"outline":null,"tabId":"x"})", 200},
      {post("/api/tabs/x/outline", R"({"outline":{"z":1,"a":"t"}})"), "setOutline", R"({"outline":{"a":"t","z":1},"tabId":"x"})", 200},
      {{"-X", "POST", "/api/tabs//activate"}, "setActiveTab", R"({"tabId":""})", 200},
      {{"-X", "POST", "-H", "content-type:", "--data-binary", big.arg(), "/api/tabs/x/activate"}, "setActiveTab", R"({"tabId":"x"})", 200},
      {post("/api/tabs/%C3%A9/activate", "not json", "text/plain"), "setActiveTab", R"({"tabId":"é"})", 200},
      {{"-X", "POST", "/api/tabs/a%2x/close"}, "closeTab", R"({"tabId":"a%2x"})", 200},
      {{"-X", "POST", "/api/tabs/a+b%/close"}, "closeTab", R"({"tabId":"a+b%"})", 200},
      {post("/api/ui/find-replace", R"({"open":true})"), "setFindReplaceOpen", R"({"open":true})", 200},
      {post("/api/ui/quick-open", "{}"), "setQuickOpenOpen", R"({"open":false})", 200},
      {post("/api/ui/quick-open/query", "{}"), "setQuickOpenQuery", R"({"query":""})", 200},
      {post("/api/ui/quick-open/query", R"({"query":"ab c"})"), "setQuickOpenQuery", R"({"query":"ab c"})", 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    // Events pile up over the whole table, so each row is judged by the growth: exactly one more
    // event than before. The ASSERT also keeps back() from being called on an empty list.
    const auto before = events("api-request").size();
    auto r = call(c.args, true, GetParam());
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.body, kAnswer);
    EXPECT_EQ(r.header("content-type"), "application/json");
    const auto sent = events("api-request");
    ASSERT_EQ(sent.size(), before + 1);
    EXPECT_EQ(sent.back().payload["action"], c.action);
    // Both sides are dumped after parsing, which sorts the keys and so ignores their order. Text
    // is compared because the JSON library treats 1 and 1.0 as equal, while their dumps differ.
    EXPECT_EQ(sent.back().payload["params"].dump(), json::parse(c.params).dump());
  }
}

// HEAD has to ask the page as GET does, since the content length, 32 here, is known only from the
// real answer.
TEST_P(Routes, HeadForwardsTheTabRead) {
  auto r = call({"-I", "/api/tabs/a%2Fb/content"}, true, GetParam());
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "");
  EXPECT_EQ(r.header("content-length"), std::to_string(kAnswer.size()));
  ASSERT_EQ(events("api-request").size(), 1u);
  EXPECT_EQ(events("api-request")[0].payload["params"], json({{"tabId", "a/b"}}));
}

// Applies to the two TEST_P tests above; the TEST_F tests below run once each.
INSTANTIATE_TEST_SUITE_P(Http, Routes, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "h2" : "h1"; });

// Being a TEST_F, this has no parameter, and GetParam() would abort here. call() with its defaults
// sends the token, so the refusals come from the later checks.
TEST_F(Routes, RefusedRequestsNeverReachThePage) {
  const std::string kSyntax = "Failed to parse the request body as JSON: ";
  const std::string kData = "Failed to deserialize the JSON body into the target type: ";
  const std::string kBadId = "Invalid URL: Invalid UTF-8 in `id`";
  const std::string kNotJson = "Expected request with `Content-Type: application/json`";
  // The wrapping {"path":""} takes 11 bytes, which makes the body 2,097,153 bytes long, one over
  // the limit.
  const BodyFile over_limit("{\"path\":\"" + std::string(2'097'153 - 11, 'a') + "\"}");
  // Sent without a content type it must give 415, not 413, which shows that the type is checked
  // before the size.
  const BodyFile huge(std::string(3'000'000, 'x'));
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string text;
  };
  // The statuses follow the stages: 415 for the content type, 413 for the size, 400 for broken
  // JSON, 422 for valid JSON of the wrong shape. Columns count from 1: in {"path":"a"} x the
  // object fills columns 1 to 12 and the stray x is at 14. An empty body reports column 0. A null
  // "open" is refused although an absent one means false. %C3 alone fails because it only begins a
  // two-byte UTF-8 character.
  const std::vector<Case> cases = {
      {{"-X", "POST", "-H", "content-type:", "--data-binary", R"({"path":"a"})", "/api/files/open"}, 415, kNotJson},
      {post("/api/files", R"({"parentPath":"/w","name":"n"})", "text/plain"), 415, kNotJson},
      {post("/api/files", R"({"parentPath":"/w","name":"n"})", "application/jsonx"), 415, kNotJson},
      {{"-X", "POST", "-H", "content-type:", "--data-binary", huge.arg(), "/api/workspace/open"}, 415, kNotJson},
      {post("/api/workspace/open", over_limit.arg()), 413, "Failed to buffer the request body: length limit exceeded"},
      {post("/api/workspace/open", ""), 400, kSyntax + "EOF while parsing a value at line 1 column 0"},
      {post("/api/entries/delete", R"({"path":"a"} x)"), 400, kSyntax + "trailing characters at line 1 column 14"},
      {post("/api/tabs/x/outline", R"({"outline": [1, 2, ]})"), 400, kSyntax + "outline[2]: trailing comma at line 1 column 20"},
      {post("/api/workspace/open", "{}"), 422, kData + "missing field `path` at line 1 column 2"},
      {post("/api/folders", R"({"parentPath":"/w"})"), 422, kData + "missing field `name` at line 1 column 19"},
      {post("/api/tabs/x/caret", R"({"position": 2.5})"), 422, kData + "position: invalid type: floating point `2.5`, expected i64 at line 1 column 16"},
      {post("/api/tabs/x/caret", R"({"position": 1e3})"), 422, kData + "position: invalid type: floating point `1000.0`, expected i64 at line 1 column 16"},
      {post("/api/ui/quick-open", R"({"open":null})"), 422, kData + "open: invalid type: null, expected a boolean at line 1 column 12"},
      {post("/api/ui/quick-open/query", R"({"query":null})"), 422, kData + "query: invalid type: null, expected a string at line 1 column 13"},
      {post("/api/action", R"({"params":{}})"), 422, kData + "missing field `action` at line 1 column 13"},
      // The tab id is checked before the body.
      {{"-X", "POST", "/api/tabs/%FF/close"}, 400, kBadId},
      {{"/api/tabs/%C3/content"}, 400, kBadId},
      {post("/api/tabs/%ff/content", "not json", "text/plain"), 400, kBadId},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    auto r = call(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.body, c.text);
    EXPECT_EQ(r.header("content-type"), "text/plain; charset=utf-8");
  }
  EXPECT_TRUE(events("api-request").empty());
  // A refused request must not leave a waiting entry behind either.
  EXPECT_EQ(pending()->size(), 0u);
}

TEST_F(Routes, TokenComesBeforeTheTabIdAndTheBody) {
  // The id %FF is invalid as well, yet the answer is 401 and not 400, so the token is judged
  // first.
  EXPECT_EQ(call({"-X", "POST", "/api/tabs/%FF/close"}, false).status, 401);
  EXPECT_EQ(call(post("/api/workspace/open", "{}"), false).status, 401);
  // With a valid token, a trailing slash or an unescaped slash inside the id matches no route. An
  // id that contains a slash has to send it as %2F.
  EXPECT_EQ(call({"-X", "POST", "/api/tabs/x/close/"}).status, 404);
  EXPECT_EQ(call({"-X", "POST", "/api/tabs/a/b/close"}).status, 404);
  EXPECT_TRUE(events("api-request").empty());
}

TEST_F(Routes, BodyAtTheLimitIsRead) {
  // With the 11 bytes around it the body is exactly 2,097,152 bytes, the largest size accepted;
  // one byte more gives the 413 in the table above.
  const std::string path(2'097'152 - 11, 'a');
  const BodyFile at_limit("{\"path\":\"" + path + "\"}");
  auto r = call(post("/api/entries/delete", at_limit.arg()));
  EXPECT_EQ(r.status, 200);
  ASSERT_EQ(events("api-request").size(), 1u);
  EXPECT_EQ(events("api-request")[0].payload["params"]["path"], path);
}

TEST_F(Routes, BodyThatFailsInTransitIsRefused) {
  test::RawClient client(port);
  ASSERT_TRUE(client.connected());
  // Written by hand because a normal client would not send a broken chunk: "zz" is not a
  // hexadecimal size, so the body fails while it is being read, after token and content type have
  // passed.
  client.send("POST /api/workspace/open HTTP/1.1\r\nhost: x\r\nx-api-token: " + token() +
              "\r\ncontent-type: application/json\r\ntransfer-encoding: chunked\r\n\r\nzz\r\n");
  auto reply = test::parse_reply(client.read(30s, "Failed"));
  EXPECT_EQ(reply.status, 400);
  // Only the prefix is compared. It is the same as for an oversized body, but the status here is
  // 400 instead of 413.
  EXPECT_EQ(reply.body.rfind("Failed to buffer the request body: ", 0), 0u) << reply.body;
  EXPECT_TRUE(events("api-request").empty());
}

}  // namespace
}  // namespace tv::api
