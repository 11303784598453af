// The reader's sound in the page. SDL's browser audio asks the context for a script processor
// node and fills each of its buffers from the program's mixer; the script processor is
// deprecated, so where the engine has audio worklets the node it gets stands in for one: an
// AudioWorkletNode that plays the same buffers, asked for two ahead as the script processor
// double-buffers. Elsewhere (or should the worklet not load) SDL gets the script processor.
(() => {
  if (typeof AudioContext !== 'function' || typeof AudioWorkletNode !== 'function' ||
      !('audioWorklet' in AudioContext.prototype))
    return;

  // In the audio thread: the buffers in the order they came, silence when none is there.
  const processor = () => {
    const hash = (h, samples) => {
      const words = new Uint32Array(samples.buffer, samples.byteOffset, samples.length);
      for (let i = 0; i < words.length; i++) h = Math.imul(h ^ words[i], 16777619) >>> 0;
      return h;
    };
    registerProcessor('mivora-sound', class extends AudioWorkletProcessor {
      constructor(options) {
        super();
        this.frames = options.processorOptions.frames;
        this.queue = [];  // {n, data: one Float32Array a channel}
        this.at = 0;      // frames of the first buffer played
        this.asked = 0;
        this.ended = false;
        this.port.onmessage = event => {
          if (!event.data) { this.ended = true; return; }
          this.asked--;
          this.queue.push(event.data);
        };
        this.ask(null);
      }

      // Each buffer played is told by number and checksum: a watch on the page (the tests) can
      // tell the samples came through whole.
      ask(played) {
        let ahead = (this.asked * this.frames) - this.at, want = 0;
        for (const buffer of this.queue) ahead += buffer.data[0].length;
        for (; ahead < 2 * this.frames; ahead += this.frames) want++;
        this.asked += want;
        if (want || played) this.port.postMessage({want, played});
      }

      process(inputs, outputs) {
        const out = outputs[0];
        let played = null;
        for (let i = 0; i < out[0].length && this.queue.length;) {
          const buffer = this.queue[0];
          const take = Math.min(out[0].length - i, buffer.data[0].length - this.at);
          out.forEach((channel, c) => channel.set(buffer.data[c].subarray(this.at, this.at + take), i));
          i += take;
          this.at += take;
          if (this.at === buffer.data[0].length) {
            this.queue.shift();
            this.at = 0;
            played = {n: buffer.n, hash: buffer.data.reduce(hash, 0x811c9dc5)};
          }
        }
        this.ask(played);
        return !this.ended;
      }
    });
  };
  const source = URL.createObjectURL(new Blob([`(${processor})();`], {type: 'text/javascript'}));
  const loaded = new WeakMap();  // context: its module loading
  const scriptProcessor = AudioContext.prototype.createScriptProcessor;

  class WorkletSound {
    constructor(context, frames, channels) {
      this.onaudioprocess = null;  // set by SDL: fills outputBuffer's channels
      this.node = null;
      this.sent = 0;
      this.target = null;
      if (!loaded.has(context)) loaded.set(context, context.audioWorklet.addModule(source));
      loaded.get(context).then(() => {
        this.node = new AudioWorkletNode(context, 'mivora-sound', {numberOfInputs: 0, numberOfOutputs: 1,
          outputChannelCount: [channels], processorOptions: {frames}});
        this.node.port.onmessage = event => {
          for (let i = 0; i < event.data.want; i++) this.fill(frames, channels);
        };
      }, () => {
        // No worklet after all: the script processor, as SDL asked.
        this.node = scriptProcessor.call(context, frames, 0, channels);
        this.node.onaudioprocess = event => this.onaudioprocess && this.onaudioprocess(event);
      }).then(() => { if (this.target) this.node.connect(this.target); })
        .catch(error => console.warn('The sound could not start:', error));
    }

    fill(frames, channels) {
      const data = Array.from({length: channels}, () => new Float32Array(frames));
      if (this.onaudioprocess)
        this.onaudioprocess({outputBuffer: {numberOfChannels: channels, getChannelData: c => data[c]}});
      this.node.port.postMessage({n: this.sent++, data}, data.map(channel => channel.buffer));
    }

    connect(target) {
      this.target = target;
      if (this.node) this.node.connect(target);
    }

    disconnect() {
      this.target = null;
      this.onaudioprocess = null;
      if (!this.node) return;
      this.node.disconnect();
      if (this.node.port) this.node.port.postMessage(null);  // the worklet ends
    }
  }
  AudioContext.prototype.createScriptProcessor = function (frames, inputs, channels) {
    return new WorkletSound(this, frames, channels);
  };
})();
