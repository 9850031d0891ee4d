import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";

export default defineConfig({
  plugins: [react()],
  base: "./",
  // The PDF writer's own optional renderer is the one the export already uses.
  resolve: { alias: { html2canvas: "html2canvas-pro" } },
  server: { port: 1423, strictPort: true },
  build: { outDir: "dist", emptyOutDir: true, target: "es2021" },
  test: { environment: "jsdom", globals: true },
});
