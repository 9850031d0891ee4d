import { useCallback, useEffect, useRef } from "react";

// Whether the view is still shown: work that ends after its block or editor is gone writes nothing.
export function useAlive(): () => boolean {
  const alive = useRef(true);
  useEffect(() => {
    alive.current = true;
    return () => {
      alive.current = false;
    };
  }, []);
  return useCallback(() => alive.current, []);
}
