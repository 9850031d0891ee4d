import { isDesktop } from "./platform";

export function App() {
  return (
    <main className="tl-alive" data-desktop={isDesktop() ? "yes" : "no"}>
      <h1>Tindravel</h1>
    </main>
  );
}
