/*
 * Builds a JSON index of the API's endpoints from a constant table and hands out the same text on
 * every call. The first call to api_index_json runs build, which turns each table row into an
 * object and serialises the list; later calls return the stored string. The table is separate from
 * the one that registers the bridged routes, so a route added or changed there has to be entered
 * here as well.
 */
#include "api/catalogue.hpp"

#include <initializer_list>
#include <utility>

#include <nlohmann/json.hpp>

namespace tv::api {
namespace {

struct Entry {
  const char* method;
  const char* path;
  const char* action;
  const char* description;
  // The list does not own its pairs. Their backing arrays live as long as the table because the
  // rows are brace-initialised in place at namespace scope; a row built inside a function and
  // returned would dangle.
  std::initializer_list<std::pair<const char*, const char*>> body;
};

const Entry kEntries[] = {
    {"GET", "/api/state", "getState", "Workspace + tabs summary", {}},
    {"GET", "/api/tree", "getTree", "Workspace file tree", {}},
    {"POST", "/api/tree/refresh", "refreshTree", "Re-read the tree from disk", {}},
    {"POST", "/api/workspace/open", "openWorkspace", "Open a workspace folder", {{"path", "string"}}},
    {"POST", "/api/files/open", "openFile", "Open a file into a tab", {{"path", "string"}}},
    {"POST", "/api/files", "createFile", "Create a file",
     {{"name", "string"}, {"parentPath", "string"}, {"template", "string?"}}},
    {"POST", "/api/notes", "createNote", "Create a new untitled note", {}},
    {"POST", "/api/folders", "createFolder", "Create a folder", {{"name", "string"}, {"parentPath", "string"}}},
    {"POST", "/api/save", "saveActive", "Save the active tab", {}},
    {"POST", "/api/save-all", "saveAll", "Save all dirty tabs", {}},
    {"POST", "/api/entries/rename", "rename", "Rename a tree entry", {{"nextName", "string"}, {"path", "string"}}},
    {"POST", "/api/entries/move", "move", "Move a tree entry",
     {{"sourcePath", "string"}, {"targetDirectoryPath", "string"}}},
    {"POST", "/api/entries/delete", "delete", "Delete a tree entry", {{"path", "string"}}},
    {"GET", "/api/content", "getContent", "Active tab content", {}},
    {"GET", "/api/tabs/:id/content", "getContent", "Content of a specific tab", {}},
    {"POST", "/api/tabs/:id/content", "setContent", "Replace a tab's content", {{"content", "string"}}},
    {"POST", "/api/tabs/:id/caret", "setCaret", "Set a tab's caret position", {{"position", "number"}}},
    {"POST", "/api/tabs/:id/outline", "setOutline", "Set a tab's outline", {{"outline", "array"}}},
    {"POST", "/api/tabs/:id/activate", "setActiveTab", "Activate a tab", {}},
    {"POST", "/api/tabs/:id/close", "closeTab", "Close a tab", {}},
    {"POST", "/api/ui/find-replace", "setFindReplaceOpen", "Open/close find-replace", {{"open", "boolean"}}},
    {"POST", "/api/ui/quick-open", "setQuickOpenOpen", "Open/close quick-open", {{"open", "boolean"}}},
    {"POST", "/api/ui/quick-open/query", "setQuickOpenQuery", "Set quick-open query", {{"query", "string"}}},
    {"POST", "/api/action", "<any>", "Invoke any live workspace action", {{"action", "string"}, {"params", "object?"}}},
};

std::string build() {
  nlohmann::json endpoints = nlohmann::json::array();
  for (const auto& e : kEntries) {
    nlohmann::json entry = {{"method", e.method}, {"path", e.path}, {"action", e.action}, {"description", e.description}};
    // Rows without fields get no "body" key at all, while "/api/files/open" gets
    // {"path":"string"}. The type words are copied as plain text and not checked against the
    // request readers.
    if (e.body.size() != 0) {
      nlohmann::json body = nlohmann::json::object();
      for (const auto& [field, type] : e.body) body[field] = type;
      entry["body"] = std::move(body);
    }
    // Endpoints keep the table's order, but keys inside each object come out sorted, as
    // nlohmann::json does by default.
    endpoints.push_back(std::move(entry));
  }
  return nlohmann::json{{"endpoints", std::move(endpoints)}}.dump();
}

}  // namespace

const std::string& api_index_json() {
  // Initialisation of a local static is thread-safe, so concurrent first calls build once, and the
  // returned reference stays valid until static destruction at exit.
  static const std::string document = build();
  return document;
}

}  // namespace tv::api
