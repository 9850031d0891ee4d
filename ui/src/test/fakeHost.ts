// An in-memory stand-in for the host behind window.__TINDRAVEL_IPC__: the file commands over a
// map of files, the dialog question and the key-value store plugin.

type Args = Record<string, unknown>;

export interface FakeHost {
  files: Map<string, Uint8Array>;
  dirs: Set<string>;
  calls: { cmd: string; args: Args }[];
  answers: boolean[];
  questions: string[];
  stores: Map<string, Map<string, unknown>>;
  failWrites: Set<string>;
  closeHandler: (() => boolean | Promise<boolean>) | null;
  // Holds back the answers to a command until the returned function is called.
  hold(cmd: string): () => void;
  text(path: string): string;
  writeText(path: string, text: string): void;
  install(): void;
}

const parentOf = (path: string) => path.slice(0, path.lastIndexOf("/")) || "/";
const missing = () => "No such file or directory (os error 2)";

export function createFakeHost(): FakeHost {
  // Each write, a test's own `files.set` too, is a later change than every one before it.
  const changed = new Map<string, number>();
  let clock = 0;
  const files = new (class extends Map<string, Uint8Array> {
    override set(path: string, bytes: Uint8Array) {
      changed.set(path, ++clock);
      return super.set(path, bytes);
    }
  })();
  const dirs = new Set<string>(["/"]);
  const held = new Map<string, Promise<void>>();
  const host: FakeHost = {
    files,
    dirs,
    calls: [],
    answers: [],
    questions: [],
    stores: new Map(),
    failWrites: new Set(),
    closeHandler: null,
    hold(cmd) {
      let release!: () => void;
      held.set(cmd, new Promise<void>((resolve) => (release = resolve)));
      return () => {
        held.delete(cmd);
        release();
      };
    },
    text: (path) => new TextDecoder().decode(files.get(path)),
    writeText: (path, text) => write(path, new TextEncoder().encode(text)),
    install() {
      window.__TINDRAVEL_IPC__ = {
        invoke: (cmd: string, args?: unknown) => {
          host.calls.push({ cmd, args: (args ?? {}) as Args });
          const answer = () => {
            try {
              return Promise.resolve(handle(cmd, (args ?? {}) as Args));
            } catch (error) {
              return Promise.reject(error instanceof Error ? error.message : error);
            }
          };
          const wait = held.get(cmd);
          return wait ? wait.then(answer) : answer();
        },
        listen: () => () => undefined,
        onCloseRequested: (handler: () => boolean | Promise<boolean>) => {
          host.closeHandler = handler;
          return () => (host.closeHandler = null);
        },
      };
    },
  };

  function makeDirs(path: string) {
    for (let dir = path; !dirs.has(dir); dir = parentOf(dir)) dirs.add(dir);
  }

  function write(path: string, bytes: Uint8Array) {
    if (host.failWrites.has(path)) throw "Permission denied (os error 13)";
    if (dirs.has(path)) throw "Is a directory (os error 21)";
    makeDirs(parentOf(path));
    files.set(path, bytes);
    return info(path);
  }

  function read(path: string): Uint8Array {
    if (dirs.has(path)) throw "Is a directory (os error 21)";
    const bytes = files.get(path);
    if (!bytes) throw missing();
    return bytes;
  }

  function info(path: string) {
    return { size: read(path).length, modifiedMs: changed.get(path) };
  }

  function listTree(dir: string): unknown[] {
    const children = [...dirs].filter((d) => d !== dir && parentOf(d) === dir);
    const entries = [
      ...children.map((d) => ({ children: listTree(d), isDirectory: true, name: d.slice(d.lastIndexOf("/") + 1), path: d })),
      ...[...files.keys()]
        .filter((f) => parentOf(f) === dir)
        .map((f) => ({ children: [], isDirectory: false, name: f.slice(f.lastIndexOf("/") + 1), path: f })),
    ];
    // The host's order is the file system's; the page sorts.
    return entries.filter((entry) => entry.name !== ".tindravel").reverse();
  }

  const movedPath = (path: string, from: string, to: string) =>
    path === from ? to : path.startsWith(`${from}/`) ? to + path.slice(from.length) : path;

  function readCapped(path: string, maxBytes: number) {
    const bytes = read(path);
    return bytes.length > maxBytes ? null : new TextDecoder().decode(bytes);
  }

  function handle(cmd: string, args: Args): unknown {
    const path = args.path as string;
    switch (cmd) {
      case "fs_list_tree": {
        const root = args.rootPath as string;
        if (!dirs.has(root)) throw `Cannot register workspace root '${root}': ${missing()}`;
        return listTree(root);
      }
      case "fs_register_root": {
        const root = args.rootPath as string;
        if (!dirs.has(root)) throw `Cannot register workspace root '${root}': ${missing()}`;
        return null;
      }
      case "fs_read_file":
        try {
          return new TextDecoder("utf-8", { fatal: true, ignoreBOM: true }).decode(read(path));
        } catch (error) {
          if (typeof error === "string") throw error;
          throw "stream did not contain valid UTF-8";
        }
      case "fs_read_file_capped":
        return readCapped(path, args.maxBytes as number);
      case "fs_read_files_capped":
        return (args.paths as string[]).map((each) => {
          try {
            return readCapped(each, args.maxBytes as number);
          } catch (error) {
            return { error: String(error) };
          }
        });
      case "fs_read_file_bytes":
        return Array.from(read(path));
      case "fs_file_info":
        return info(path);
      case "fs_write_file":
        return write(path, new TextEncoder().encode(args.contents as string));
      case "fs_write_file_bytes":
        return write(path, Uint8Array.from(args.contents as number[]));
      case "fs_create_dir":
        makeDirs(path);
        return null;
      case "fs_move_path": {
        const from = args.sourcePath as string;
        const to = args.destinationPath as string;
        if (!files.has(from) && !dirs.has(from)) throw missing();
        makeDirs(parentOf(to));
        for (const f of [...files.keys()]) {
          const next = movedPath(f, from, to);
          if (next !== f) {
            files.set(next, files.get(f)!);
            changed.set(next, changed.get(f)!);
            files.delete(f);
          }
        }
        for (const d of [...dirs]) {
          const next = movedPath(d, from, to);
          if (next !== d) {
            dirs.delete(d);
            dirs.add(next);
          }
        }
        return null;
      }
      case "fs_delete_path": {
        if (!files.has(path) && !dirs.has(path)) throw missing();
        for (const f of [...files.keys()]) if (f === path || f.startsWith(`${path}/`)) files.delete(f);
        for (const d of [...dirs]) if (d === path || d.startsWith(`${path}/`)) dirs.delete(d);
        return null;
      }
      case "plugin:dialog|open":
        return null;
      case "plugin:dialog|ask":
        host.questions.push(args.message as string);
        return host.answers.shift() ?? false;
      case "plugin:store|load": {
        const name = args.path as string;
        if (!host.stores.has(name)) host.stores.set(name, new Map());
        return [...host.stores.keys()].indexOf(name) + 1;
      }
      case "plugin:store|get": {
        const store = [...host.stores.values()][(args.rid as number) - 1];
        return [store.get(args.key as string) ?? null, store.has(args.key as string)];
      }
      case "plugin:store|set": {
        [...host.stores.values()][(args.rid as number) - 1].set(args.key as string, args.value);
        return null;
      }
      default:
        throw `Command ${cmd} not found`;
    }
  }

  return host;
}
