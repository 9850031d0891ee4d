// Runs as a plain script once the style sheets are in, while the document is parsed: the font
// stacks are narrowed before anything is styled, and the landing page drawn at build time is put
// in place where it is the view this start shows. The page's module then starts after that view's
// first frame, so the view paints without waiting for the module to load and run.
import { prerenderedViewFits } from "./shell/landing";
import { pruneFontStacks } from "./theme/fontStacks";

pruneFontStacks();

const script = document.currentScript as HTMLScriptElement;
const template = document.getElementById("first-view") as HTMLTemplateElement;
const placed = prerenderedViewFits();
if (placed) document.getElementById("root")!.append(template.content);
template.remove();

const startPage = () => {
  const module = document.createElement("script");
  module.type = "module";
  module.src = script.dataset.moduleSrc!;
  document.head.append(module);
};
// A timer set from a frame callback fires after that frame is drawn.
if (placed) requestAnimationFrame(() => setTimeout(startPage));
else startPage();
