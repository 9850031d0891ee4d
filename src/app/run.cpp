/*
 * Assembles the application and starts it. Commands go into one dispatcher, the generated context
 * is built on a helper thread, and the settings in that context then configure the file-system and
 * updater plugins. The builder collects state, plugins, the command handler and the set-up hook,
 * and the GTK shell runs it with the context. The context is moved away last, after the plugins
 * have been given what they need from it.
 */
#include "app/run.hpp"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include "app/commands.hpp"
#include "app/config_files.hpp"
#include "app/setup.hpp"
#include "shell/builder.hpp"
#include "shell/gtk/dialog_plugin.hpp"
#include "shell/gtk/global_shortcut_keybinder.hpp"
#include "shell/gtk/gtk_app.hpp"
#include "shell/gtk/user_folders.hpp"
#include "shell/gtk/window_plugin.hpp"
#include "shell/fs_plugin.hpp"
#include "shell/store_plugin.hpp"
#include "shell/updater_plugin.hpp"
#include "support/data_dirs.hpp"
#include "workspace/roots.hpp"

namespace tv::app {
namespace {

constexpr std::size_t kContextStack = 8 * 1024 * 1024;

// The context is large to build, so it gets its own thread with a big stack.
shell::Context build_context_on_big_stack() {
  struct Job {
    // Stays empty until the thread has stored a result, which tells a build that never reported
    // from one that failed.
    std::optional<Result<shell::Context>> result;
  } job;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kContextStack);
  pthread_t thread;
  int err = pthread_create(
      &thread, &attr,
      [](void* arg) -> void* {
        static_cast<Job*>(arg)->result =
            shell::build_context(config_json(), capability_json(), shell::embedded_assets());
        return nullptr;
      },
      &job);
  pthread_attr_destroy(&attr);
  if (err != 0) {
    std::fprintf(stderr, "unable to create thread with 8MiB stack: %s\n", std::strerror(err));
    std::abort();
  }
  // The thread writes into `job` on this stack frame, so the join must come before the result is
  // read and before the function returns.
  pthread_join(thread, nullptr);
  if (!job.result || !*job.result) {
    std::fprintf(stderr, "failed to create the generated application context: %s\n",
                 job.result ? job.result->error().c_str() : "no result");
    std::exit(101);
  }
  return std::move(**job.result);
}

}  // namespace

int run(int argc, char** argv) {
  shell::gtk::RunOptions options;
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]) == "--automation") options.automation = true;

  auto dispatcher = std::make_shared<Dispatcher>();
  install_commands(*dispatcher);
  shell::Context context = build_context_on_big_stack();

  auto fs_folders = shell::gtk::user_folders();
  fs_folders["$APPDATA"] = roaming_data_dir();
  // The updater hook below keeps a raw pointer to this plugin. Moving the unique_ptr into the
  // builder later leaves the object where it is, so the pointer stays valid as long as the plugin
  // lives.
  auto store = std::make_unique<shell::StorePlugin>(roaming_data_dir());
  shell::UpdaterSettings updater;
  updater.endpoints = context.updater.endpoints;
  updater.pubkey = context.updater.pubkey;
  // Settings the page changed reach the disk before an update restarts the program.
  updater.before_restart = [s = store.get()] { return s->flush_all(); };
  shell::Builder builder;
  builder.manage(std::make_shared<workspace::WorkspaceRoots>())
      .plugin(shell::gtk::make_dialog_plugin())
      .plugin(std::make_unique<shell::FsPlugin>(context.grants.fs_scope(), std::move(fs_folders)))
      .plugin(std::move(store))
      .plugin(shell::gtk::make_global_shortcut_plugin())
      .plugin(shell::make_updater_plugin(std::move(updater)))
      .plugin(shell::gtk::make_window_plugin())
      .command_handler([dispatcher](shell::CommandCall call) { return dispatcher->dispatch(std::move(call)); })
      .setup(setup_app);
  return shell::gtk::run(std::move(builder), std::move(context), options);
}

}  // namespace tv::app
