// A microphone recording with a level reading for the waveform.

export const RECORDER_TYPES = ["audio/webm", "audio/ogg", "audio/mp4"];
export const PIECE_MS = 100;
const FFT_SIZE = 256;

// The first type the recorder supports; none means the recorder's own default.
export const recorderType = (isSupported: (type: string) => boolean): string | undefined => RECORDER_TYPES.find((type) => isSupported(type));

export interface MediaFacilities {
  getUserMedia(constraints: MediaStreamConstraints): Promise<MediaStream>;
  MediaRecorder: typeof MediaRecorder;
  AudioContext: typeof AudioContext;
}

export function pageFacilities(): MediaFacilities | null {
  const media = navigator.mediaDevices;
  if (!media?.getUserMedia || typeof MediaRecorder === "undefined" || typeof AudioContext === "undefined") return null;
  return { getUserMedia: (constraints) => media.getUserMedia(constraints), MediaRecorder, AudioContext };
}

export class Recording {
  private readonly pieces: Blob[] = [];
  private closed = false;
  readonly analyser: AnalyserNode;

  private constructor(
    private readonly stream: MediaStream,
    private readonly context: AudioContext,
    private readonly recorder: MediaRecorder,
  ) {
    this.analyser = context.createAnalyser();
    this.analyser.fftSize = FFT_SIZE;
    context.createMediaStreamSource(stream).connect(this.analyser);
    recorder.ondataavailable = (event) => {
      if (event.data.size > 0) this.pieces.push(event.data);
    };
  }

  // Fails, leaving nothing open, when the microphone, the analysis or the recorder cannot be had.
  static async start(facilities: MediaFacilities): Promise<Recording> {
    const stream = await facilities.getUserMedia({ audio: true, video: false });
    let context: AudioContext | null = null;
    try {
      context = new facilities.AudioContext();
      // A context made outside a page gesture may start suspended and read silence.
      void context.resume?.().catch(() => undefined);
      const type = recorderType((candidate) => facilities.MediaRecorder.isTypeSupported(candidate));
      const recorder = new facilities.MediaRecorder(stream, type ? { mimeType: type } : undefined);
      const recording = new Recording(stream, context, recorder);
      recorder.start(PIECE_MS);
      return recording;
    } catch (error) {
      stream.getTracks().forEach((track) => track.stop());
      void context?.close().catch(() => undefined);
      throw error;
    }
  }

  // The recorded sound as one piece once the recorder has stopped; null when nothing came.
  stop(): Promise<Blob | null> {
    return new Promise((resolve) => {
      this.recorder.onstop = () => {
        const type = this.recorder.mimeType || this.pieces[0]?.type || "";
        const size = this.pieces.reduce((total, piece) => total + piece.size, 0);
        this.close();
        resolve(size > 0 ? new Blob(this.pieces, type ? { type } : undefined) : null);
      };
      if (this.recorder.state === "inactive") this.recorder.onstop(new Event("stop"));
      else this.recorder.stop();
    });
  }

  // Lets go of the microphone and the analysis; safe to call more than once.
  close() {
    if (this.closed) return;
    this.closed = true;
    if (this.recorder.state !== "inactive") {
      this.recorder.onstop = null;
      this.recorder.stop();
    }
    this.stream.getTracks().forEach((track) => track.stop());
    void this.context.close().catch(() => undefined);
  }
}
