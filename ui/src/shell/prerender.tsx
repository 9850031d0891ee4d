import { renderToString } from "react-dom/server";
import { App } from "./App";

// The landing page with an empty shelf, as the page's first render draws it on a first start.
export const renderLandingView = () => renderToString(<App landing />);
