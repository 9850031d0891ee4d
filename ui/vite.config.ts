import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";

export default defineConfig({
  plugins: [react()],
  base: "./",
  // The PDF writer's own optional renderer is the one the export already uses.
  resolve: { alias: { html2canvas: "html2canvas-pro" } },
  // Scripts made of ASCII alone stay one byte per character in the engine: less memory, and
  // quicker to parse than the two-byte text that a single "→" in a bundle would make of it.
  esbuild: { charset: "ascii" },
  server: { port: 1423, strictPort: true },
  // No module preload links: the web view fetches a preloaded chunk a second time for its import.
  build: { outDir: "dist", emptyOutDir: true, target: "es2021", modulePreload: false },
  test: {
    environment: "jsdom",
    globals: true,
    setupFiles: ["src/test/setup.ts"],
    // Well above the waits' own bound, so a slow wait fails with its own message.
    testTimeout: 60_000,
    hookTimeout: 60_000,
  },
});
