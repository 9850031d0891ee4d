// Runs as a plain script once the style sheets are in, while the document is parsed: the font
// stacks are narrowed before anything is styled, and the view drawn at build time that this start
// shows first, if any, is put in place. The page's module then starts after that view's first
// frame, so the view paints without waiting for the module to load and run.
import { prerenderedView } from "./shell/landing";
import { pruneFontStacks } from "./theme/fontStacks";

pruneFontStacks();

const script = document.currentScript as HTMLScriptElement;
const view = prerenderedView();
for (const template of document.querySelectorAll<HTMLTemplateElement>("template[data-first-view]")) {
  if (template.dataset.firstView === view) document.getElementById("root")!.append(template.content);
  template.remove();
}

const startPage = () => {
  const module = document.createElement("script");
  module.type = "module";
  module.src = script.dataset.moduleSrc!;
  document.head.append(module);
};
// A timer set from a frame callback fires after that frame is drawn.
if (view) requestAnimationFrame(() => setTimeout(startPage));
else startPage();
