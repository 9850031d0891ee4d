/*
 * Waits for the first "spelling" message from the page, then gives the web context its list of
 * dictionaries and turns checking on. The handler removes itself before loading, so later messages
 * do nothing.
 */
#include "shell/gtk/spelling.hpp"

#include <string>
#include <vector>

namespace tv::shell::gtk {
namespace {

// Spelling dictionaries to load: the user's locale (its "ll_CC" part), then US English. The web
// view checks nothing until it is given a list.
std::vector<std::string> spelling_languages() {
  std::vector<std::string> languages;
  std::string locale = g_get_language_names()[0];
  // "de_DE.UTF-8" and "de_DE@euro" both become "de_DE"; a name without either mark stays whole.
  locale = locale.substr(0, locale.find_first_of(".@"));
  if (locale != "C" && locale != "POSIX" && !locale.empty()) languages.push_back(locale);
  if (locale != "en_US") languages.emplace_back("en_US");
  return languages;
}

void start_checking(WebKitWebContext* context) {
  const std::vector<std::string> languages = spelling_languages();
  std::vector<const char*> language_list;
  // These pointers borrow the text of `languages`, which must stay unchanged until the list has
  // been handed over.
  for (const auto& language : languages) language_list.push_back(language.c_str());
  language_list.push_back(nullptr);
  webkit_web_context_set_spell_checking_languages(context, language_list.data());
  webkit_web_context_set_spell_checking_enabled(context, TRUE);
}

void on_request(WebKitUserContentManager* content, WebKitJavascriptResult*, gpointer context) {
  // Disconnecting matches both function and data, so `context` must be the pointer given when
  // connecting.
  g_signal_handlers_disconnect_by_func(content, reinterpret_cast<gpointer>(on_request), context);
  start_checking(WEBKIT_WEB_CONTEXT(context));
}

}  // namespace

void check_spelling_on_request(WebKitUserContentManager* content, WebKitWebContext* context) {
  webkit_user_content_manager_register_script_message_handler(content, "spelling");
  g_signal_connect(content, "script-message-received::spelling", G_CALLBACK(on_request), context);
}

}  // namespace tv::shell::gtk
