import { invoke } from "./invoke";

// Native folder picker; resolves with the chosen folder, or null when cancelled.
export async function pickFolder(title: string): Promise<string | null> {
  const picked = await invoke<string | string[] | null>("plugin:dialog|open", {
    options: { directory: true, multiple: false, title },
  });
  if (Array.isArray(picked)) return picked[0] ?? null;
  return picked ?? null;
}

export type DialogKind = "info" | "warning" | "error";

// Native yes/no question; resolves true only when the user confirms.
export async function ask(message: string, options: { title?: string; kind?: DialogKind } = {}): Promise<boolean> {
  return (await invoke<boolean>("plugin:dialog|ask", { message, ...options })) === true;
}

export async function message(text: string, options: { title?: string; kind?: DialogKind } = {}): Promise<void> {
  await invoke("plugin:dialog|message", { message: text, ...options });
}
