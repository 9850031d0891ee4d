import { invoke } from "./invoke";

// A key-value store file held by the host (JSON in the roaming data folder).
export interface KeyValueStore {
  get<T = unknown>(key: string): Promise<T | undefined>;
  set(key: string, value: unknown): Promise<void>;
  save(): Promise<void>;
}

export async function loadStore(path: string): Promise<KeyValueStore> {
  const rid = await invoke<number>("plugin:store|load", { path });
  return {
    async get<T>(key: string) {
      const [value, exists] = await invoke<[T, boolean]>("plugin:store|get", { rid, key });
      return exists ? value : undefined;
    },
    async set(key, value) {
      await invoke("plugin:store|set", { rid, key, value });
    },
    async save() {
      await invoke("plugin:store|save", { rid });
    },
  };
}
