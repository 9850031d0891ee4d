import { useEffect, useRef, useState } from "react";
import { formatClock, isDataUrl } from "./fileSize";
import { attrText, type OwnViewProps } from "./ownNode";
import { pageFacilities, Recording } from "./recorder";
import { useAlive } from "./useAlive";

export const MICROPHONE_UNAVAILABLE = "Microphone access denied or not available.";
export const NOTHING_RECORDED = "Nothing was recorded.";

const WIDTH = 400;
const HEIGHT = 48;

function readAsDataUrl(blob: Blob): Promise<string | null> {
  return new Promise((resolve) => {
    const reader = new FileReader();
    reader.onload = () => resolve(typeof reader.result === "string" ? reader.result : null);
    reader.onerror = () => resolve(null);
    reader.readAsDataURL(blob);
  });
}

function drawWave(canvas: HTMLCanvasElement, samples: Uint8Array) {
  const context = canvas.getContext("2d");
  if (!context) return;
  context.clearRect(0, 0, WIDTH, HEIGHT);
  context.lineWidth = 2;
  context.strokeStyle = getComputedStyle(canvas).getPropertyValue("--tv-accent").trim() || "#c0865a";
  context.beginPath();
  samples.forEach((sample, i) => {
    const x = (i * WIDTH) / samples.length;
    const y = (sample / 128) * (HEIGHT / 2);
    if (i === 0) context.moveTo(x, y);
    else context.lineTo(x, y);
  });
  context.stroke();
}

export function AudioRecordingView({ node, update }: OwnViewProps) {
  const [recording, setRecording] = useState(false);
  const [elapsed, setElapsed] = useState(0);
  const [error, setError] = useState("");
  const canvas = useRef<HTMLCanvasElement>(null);
  const running = useRef<{ recording: Recording; timer: number; frame: number } | null>(null);
  const seconds = useRef(0);
  // A press while the microphone has not yet answered would start a second recorder.
  const starting = useRef(false);
  const alive = useAlive();

  const halt = () => {
    const current = running.current;
    if (!current) return null;
    running.current = null;
    window.clearInterval(current.timer);
    cancelAnimationFrame(current.frame);
    return current.recording;
  };

  // Closing the view lets go of the microphone, whatever state it is in.
  useEffect(() => () => halt()?.close(), []);

  const record = async () => {
    if (starting.current || running.current) return;
    starting.current = true;
    setError("");
    const facilities = pageFacilities();
    let started: Recording;
    try {
      if (!facilities) throw new Error("no recorder");
      started = await Recording.start(facilities);
    } catch {
      if (alive()) setError(MICROPHONE_UNAVAILABLE);
      return;
    } finally {
      starting.current = false;
    }
    if (!alive()) {
      started.close();
      return;
    }
    seconds.current = 0;
    setElapsed(0);
    const samples = new Uint8Array(started.analyser.frequencyBinCount);
    const current = {
      recording: started,
      timer: window.setInterval(() => {
        seconds.current += 1;
        setElapsed(seconds.current);
      }, 1000),
      frame: 0,
    };
    const draw = () => {
      if (running.current !== current) return;
      started.analyser.getByteTimeDomainData(samples);
      if (canvas.current) drawWave(canvas.current, samples);
      current.frame = requestAnimationFrame(draw);
    };
    running.current = current;
    current.frame = requestAnimationFrame(draw);
    setRecording(true);
  };

  const stop = async () => {
    const current = halt();
    setRecording(false);
    if (!current) return;
    const duration = seconds.current;
    const blob = await current.stop();
    const dataUrl = blob ? await readAsDataUrl(blob) : null;
    if (!alive()) return;
    if (!dataUrl) {
      setError(NOTHING_RECORDED);
      return;
    }
    update({ dataUrl, duration });
  };

  const dataUrl = node.attrs.dataUrl;
  const recorded = isDataUrl(dataUrl);
  return (
    <div className="tl-media-box tl-recording">
      <input
        type="text"
        className="tl-media-caption"
        value={attrText(node.attrs.title)}
        placeholder="Recording title (optional)"
        onChange={(event) => update({ title: event.target.value })}
      />
      <canvas ref={canvas} width={WIDTH} height={HEIGHT} className="tl-recording-wave" style={{ opacity: recording ? 1 : 0.4 }} />
      {error && <div className="tl-media-error">{error}</div>}
      <div className="tl-media-actions">
        {recording ? (
          <>
            <button type="button" onClick={() => void stop()}>
              Stop
            </button>
            <span className="tl-recording-time">{formatClock(elapsed)}</span>
          </>
        ) : recorded ? (
          <>
            <audio src={dataUrl} controls />
            <span className="tl-recording-time">{formatClock(Number(node.attrs.duration) || 0)}</span>
            <button
              type="button"
              onClick={() => {
                setElapsed(0);
                update({ dataUrl: null, duration: null });
              }}
            >
              Re-record
            </button>
          </>
        ) : (
          <button type="button" className="tl-record" title="Record" aria-label="Record" onClick={() => void record()}>
            <span className="tl-record-dot" />
          </button>
        )}
      </div>
    </div>
  );
}
