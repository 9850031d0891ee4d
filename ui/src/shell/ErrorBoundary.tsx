import { Component, type ErrorInfo, type ReactNode } from "react";

interface Props {
  name?: string;
  children: ReactNode;
}

interface State {
  error: Error | null;
}

export class ErrorBoundary extends Component<Props, State> {
  state: State = { error: null };

  static getDerivedStateFromError(error: unknown): State {
    return { error: error instanceof Error ? error : new Error(String(error)) };
  }

  componentDidCatch(error: Error, info: ErrorInfo) {
    console.error(`[ErrorBoundary:${this.props.name ?? "App"}]`, error);
    console.error("Component stack:", info.componentStack);
  }

  render() {
    const { error } = this.state;
    if (!error) return this.props.children;
    return (
      <div role="alert" className="flex h-full w-full flex-col items-center justify-center gap-4 bg-tv-bg p-8 text-tv-text">
        <h1 className="editor-wordmark m-0 text-3xl">{this.props.name ? `${this.props.name} crashed` : "Something went wrong"}</h1>
        <pre className="m-0 max-h-[40vh] w-full max-w-2xl select-text overflow-auto whitespace-pre-wrap rounded-lg border border-tv-border bg-tv-bg-tertiary p-4 text-[13px] text-tv-text-secondary">
          {error.message}
        </pre>
        <div className="flex gap-3">
          <button type="button" className="editor-btn editor-btn--primary" onClick={() => this.setState({ error: null })}>
            Try Again
          </button>
          <button type="button" className="editor-btn" onClick={() => window.location.reload()}>
            Reload App
          </button>
        </div>
      </div>
    );
  }
}
