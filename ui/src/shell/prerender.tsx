import { renderToString } from "react-dom/server";
import { App } from "./App";
import type { FirstView } from "./landing";

// The first views as the page's first render draws them.
export const renderFirstViews = (): Record<FirstView, string> => ({
  landing: renderToString(<App landing />),
  workspace: renderToString(<App landing={false} />),
});
