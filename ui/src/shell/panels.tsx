import { lazy, Suspense, type ComponentProps, type ComponentType } from "react";

// Panels loaded on their first showing; "Loading…" stands in their place meanwhile.
function lazyPanel<P extends object>(load: () => Promise<ComponentType<P>>): ComponentType<P> {
  const Panel = lazy(() => load().then((component) => ({ default: component })));
  return function LazyPanel(props: P) {
    return (
      <Suspense fallback={<p className="fixed right-4 top-20 z-50 m-0 rounded-lg bg-tv-surface px-3 py-2 text-[13px] text-tv-text-muted">Loading…</p>}>
        <Panel {...(props as ComponentProps<typeof Panel>)} />
      </Suspense>
    );
  };
}

export const SessionsPanel = lazyPanel(() => import("../panels/SessionsPanel").then((module) => module.SessionsPanel));
export const MacroPanel = lazyPanel(() => import("../panels/MacroPanel").then((module) => module.MacroPanel));
