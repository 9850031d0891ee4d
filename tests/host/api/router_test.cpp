/*
 * Sends requests through the fixture's call() and checks the answers given without any help from
 * the page: health, catalogue, token refusals, wrong methods and cross-origin headers. Each test
 * takes the protocol from the bool parameter, so it runs once over HTTP/1 and once over HTTP/2.
 * The second argument of call() is false throughout, meaning that no token is added; a row that
 * needs a token writes the header itself, which lets the tables try wrong, doubled and empty ones.
 */
#include "api_fixture.hpp"

namespace tv::api {
namespace {

// Compared as text, not as parsed JSON, so key order and spacing count too.
const std::string kHealth = R"({"service":"Tindravel API","status":"running","version":"2.0.0"})";
const std::string kRefusal = "Missing or invalid X-Api-Token header";
// Expected even on requests that carry no origin, since a cache must know that the answer can
// differ by these headers.
const std::string kVary = "origin, access-control-request-method, access-control-request-headers";

class ApiRouter : public ApiTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ApiRouter, HealthNeedsNoToken) {
  const bool h2 = GetParam();
  // These paths are open, and a query string does not stop the match. For HEAD the length must be
  // that of the GET body, although no body is sent.
  for (std::string path : {"/", "/api/health", "/api/health?x=1"}) {
    auto r = call({path}, false, h2);
    EXPECT_EQ(r.status, 200) << path;
    EXPECT_EQ(r.body, kHealth);
    EXPECT_EQ(r.header("content-type"), "application/json");
    EXPECT_EQ(r.header("vary"), kVary);
    auto head = call({"-I", path}, false, h2);
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.header("content-length"), std::to_string(kHealth.size()));
    EXPECT_EQ(head.body, "");
  }
}

TEST_P(ApiRouter, TokenCheckAndRouterAnswers) {
  const bool h2 = GetParam();
  const std::string t = token();
  ASSERT_EQ(t.size(), 64u);
  ASSERT_EQ(t.find_first_not_of("0123456789abcdef"), std::string::npos);
  // The token is compared case-sensitively. The copy differs from the original only if the token
  // holds a letter from a to f, which 64 hex digits practically always do.
  std::string upper = t;
  for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  struct Case {
    std::vector<std::string> headers;
    std::string method;
    std::string path;
    int status;
    std::string body;
    std::optional<std::string> allow;
  };
  // The first rows tell the two stages apart: the same unknown path gives 401 without a valid
  // token and 404 with one. "x-api-token;" is curl's way to send the header with an empty value,
  // which counts as a refusal too. For allow and content-type, nullopt demands that the header is
  // absent, not merely empty.
  const std::vector<Case> cases = {
      {{}, "GET", "/api/nowhere", 401, kRefusal, std::nullopt},
      {{"x-api-token: " + t}, "GET", "/api/nowhere", 404, "", std::nullopt},
      {{"X-API-TOKEN: " + t}, "GET", "/api/nowhere", 404, "", std::nullopt},
      {{"x-api-token: " + upper}, "GET", "/api/nowhere", 401, kRefusal, std::nullopt},
      {{"x-api-token: " + t + "0"}, "GET", "/api/nowhere", 401, kRefusal, std::nullopt},
      {{"x-api-token;"}, "GET", "/api/nowhere", 401, kRefusal, std::nullopt},
      // Only the first value counts.
      {{"x-api-token: " + t, "x-api-token: nope"}, "GET", "/api/nowhere", 404, "", std::nullopt},
      {{"x-api-token: nope", "x-api-token: " + t}, "GET", "/api/nowhere", 401, kRefusal, std::nullopt},
      // Open paths are exact.
      {{}, "GET", "/api/", 401, kRefusal, std::nullopt},
      {{}, "GET", "/API", 401, kRefusal, std::nullopt},
      {{"x-api-token: " + t}, "GET", "/api/health/", 404, "", std::nullopt},
      // Wrong methods: "allow" goes on whatever answers, the token refusal included.
      {{}, "POST", "/api/health", 405, "", "GET,HEAD"},
      {{}, "POST", "/api/state", 401, kRefusal, "GET,HEAD"},
      {{"x-api-token: " + t}, "POST", "/api/state", 405, "", "GET,HEAD"},
      {{"x-api-token: " + t}, "GET", "/api/save", 405, "", "POST"},
      {{}, "POST", "/api/save", 401, kRefusal, std::nullopt},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"-X", c.method};
    for (const auto& h : c.headers) args.insert(args.end(), {"-H", h});
    args.push_back(c.path);
    auto r = call(args, false, h2);
    SCOPED_TRACE(c.method + " " + c.path + (c.headers.empty() ? "" : " " + c.headers[0]));
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.body, c.body);
    EXPECT_EQ(r.header("allow"), c.allow);
    EXPECT_EQ(r.header("content-type"),
              c.status == 401 ? std::optional<std::string>("text/plain; charset=utf-8") : std::nullopt);
  }
  // Token check and router settle all rows above, so nothing may have been forwarded to the page.
  EXPECT_TRUE(events("api-request").empty());
}

TEST_P(ApiRouter, CrossOriginRules) {
  const bool h2 = GetParam();
  const std::string dev = "http://localhost:1423";
  struct Case {
    std::vector<std::string> args;
    std::optional<std::string> allow_origin;
    std::optional<std::string> allow;
  };
  // OPTIONS is answered with 200 before token and route matter, even for /api/nowhere. The route
  // still shows through in "allow": GET,HEAD for /api/state, POST for /api/save, nothing for an
  // unknown path.
  const std::vector<Case> cases = {
      {{"-X", "OPTIONS", "/api/state"}, std::nullopt, "GET,HEAD"},
      {{"-X", "OPTIONS", "-H", "origin: " + dev, "-H", "access-control-request-headers: x-api-token", "/api/state"},
       dev, "GET,HEAD"},
      {{"-X", "OPTIONS", "-H", "origin: https://tindravel.localhost", "/api/nowhere"}, "https://tindravel.localhost",
       std::nullopt},
      {{"-X", "OPTIONS", "-H", "origin: tindravel://localhost", "/api/save"}, std::nullopt, "POST"},
  };
  for (const auto& c : cases) {
    auto r = call(c.args, false, h2);
    SCOPED_TRACE(c.args.back());
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "");
    EXPECT_EQ(r.header("vary"), kVary);
    EXPECT_EQ(r.header("access-control-allow-methods"), "GET,POST,OPTIONS");
    EXPECT_EQ(r.header("access-control-allow-origin"), c.allow_origin);
    EXPECT_EQ(r.header("allow"), c.allow);
    // Stays absent even in the row that asks for x-api-token by access-control-request-headers.
    EXPECT_FALSE(r.header("access-control-allow-headers"));
  }
  for (std::string origin : {dev, std::string("http://tindravel.localhost"), std::string("https://evil.example"),
                             std::string("tindravel://localhost"), std::string("http://localhost:1423/")}) {
    auto r = call({"-H", "origin: " + origin, "/api/health"}, false, h2);
    EXPECT_EQ(r.body, kHealth);
    EXPECT_EQ(r.header("vary"), kVary);
    bool allowed = origin == dev || origin == "http://tindravel.localhost";
    EXPECT_EQ(r.header("access-control-allow-origin"), allowed ? std::optional(origin) : std::nullopt) << origin;
  }
  // The layer also covers refusals.
  auto refused = call({"-H", "origin: " + dev, "/api/state"}, false, h2);
  EXPECT_EQ(refused.status, 401);
  // Without this header a browser would hide the 401 from the calling script, which could then not
  // tell a bad token from a dead server.
  EXPECT_EQ(refused.header("access-control-allow-origin"), dev);
}

TEST_P(ApiRouter, CatalogueIsFixed) {
  const bool h2 = GetParam();
  auto first = call({"/api"}, false, h2);
  // On an open path a wrong token is ignored rather than refused, and the query changes nothing.
  auto second = call({"-H", "x-api-token: wrong", "/api?x=1"}, false, h2);
  EXPECT_EQ(first.status, 200);
  EXPECT_EQ(first.header("content-type"), "application/json");
  // The exact size catches any edit to the list, including one in an entry that the pieces below
  // do not quote. Changing an endpoint means updating this number.
  EXPECT_EQ(first.body.size(), 3000u);
  EXPECT_EQ(first.body, second.body);
  const std::string& doc = first.body;
  EXPECT_EQ(doc.rfind(R"({"endpoints":[{"action":"getState","description":"Workspace + tabs summary","method":"GET","path":"/api/state"},)", 0), 0u);
  // The second piece spans two entries and so fixes their order; the last one includes the closing
  // brackets and so fixes which entry ends the list.
  for (const char* piece : {
           R"({"action":"createFile","body":{"name":"string","parentPath":"string","template":"string?"},"description":"Create a file","method":"POST","path":"/api/files"})",
           R"({"action":"getContent","description":"Content of a specific tab","method":"GET","path":"/api/tabs/:id/content"},{"action":"setContent","body":{"content":"string"},"description":"Replace a tab's content","method":"POST","path":"/api/tabs/:id/content"})",
           R"({"action":"rename","body":{"nextName":"string","path":"string"},)",
           R"({"action":"<any>","body":{"action":"string","params":"object?"},"description":"Invoke any live workspace action","method":"POST","path":"/api/action"}]})",
       })
    EXPECT_NE(doc.find(piece), std::string::npos) << piece;
  auto parsed = json::parse(doc);
  EXPECT_EQ(parsed["endpoints"].size(), 24u);
  for (const auto& e : parsed["endpoints"]) {
    EXPECT_NE(e["path"], "/api/health");
    EXPECT_NE(e["path"], "/");
  }
}

INSTANTIATE_TEST_SUITE_P(Http, ApiRouter, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "h2" : "h1"; });

}  // namespace
}  // namespace tv::api
