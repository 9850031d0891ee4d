import { fileURLToPath } from "node:url";
import react from "@vitejs/plugin-react";
import { build, createServer, type Plugin } from "vite";
import { defineConfig } from "vitest/config";

const root = fileURLToPath(new URL(".", import.meta.url));
const FIRST_VIEW_SCRIPT = "first-view.js";

// The first views are drawn at build time from the page's own components into index.html, with a
// plain script that puts one on screen only where it is this start's first view; the page's
// module then takes it over (hydration) instead of drawing it anew.
function prerenderedFirstViews(): Plugin {
  return {
    name: "prerendered-first-views",
    apply: "build",
    transformIndexHtml: {
      order: "post",
      async handler(html) {
        const server = await createServer({
          configFile: false,
          root,
          logLevel: "warn",
          appType: "custom",
          server: { middlewareMode: true, hmr: false, ws: false },
        });
        let views: Record<string, string>;
        try {
          views = ((await server.ssrLoadModule("/src/shell/prerender.tsx")) as typeof import("./src/shell/prerender")).renderFirstViews();
        } finally {
          await server.close();
        }
        // The module is started by the plain script, after the first view's first frame.
        const module = html.match(/\s*<script type="module" crossorigin src="([^"]+)"><\/script>/);
        if (!module || !html.includes('<div id="root"></div>')) throw new Error("index.html lacks its module or empty root");
        const templates = Object.entries(views).map(([name, view]) => `    <template data-first-view="${name}">${view}</template>\n`);
        const body =
          `<div id="root"></div>\n${templates.join("")}` +
          `    <script src="./${FIRST_VIEW_SCRIPT}" data-module-src="${module[1]}"></script>`;
        return html.replace(module[0], "").replace('<div id="root"></div>', body);
      },
    },
    // A plain script (not a module) so that it runs while the document is parsed.
    async closeBundle() {
      await build({
        configFile: false,
        root,
        logLevel: "warn",
        esbuild: { charset: "ascii" },
        build: {
          outDir: "dist",
          emptyOutDir: false,
          copyPublicDir: false,
          target: "es2021",
          lib: { entry: "src/firstView.ts", formats: ["iife"], name: "firstView", fileName: () => FIRST_VIEW_SCRIPT },
        },
      });
    },
  };
}

export default defineConfig({
  plugins: [react(), prerenderedFirstViews()],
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
