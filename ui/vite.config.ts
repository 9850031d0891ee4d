import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";

export default defineConfig({
  plugins: [react()],
  base: "./",
  server: { port: 1423, strictPort: true },
  build: { outDir: "dist", emptyOutDir: true, target: "es2021" },
  test: { environment: "jsdom", globals: true },
});
