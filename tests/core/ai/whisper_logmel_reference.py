"""Reference log-mel spectrogram of the speech model's front end, in numpy (double precision).

Usage:
  whisper_logmel_reference.py <samples.f32> <count> <output.f32>
      reads little-endian float32 samples, uses the first `count` of them (none when count <= 0, at
      most 480000) and writes the 80 x 3000 values, band-major, as float32.
  whisper_logmel_reference.py --time <samples.f32> <iterations>
      prints the mean seconds of one spectrogram of the first 480000 samples.

Slaney mel scale (linear below 1000 Hz, logarithmic above) with area-normalised triangular filters over
0 to 8000 Hz, periodic Hann window of 400, hop 160, centred frames with mirrored ends, log10 power
floored at 1e-10, clipped to 8 below the top, scaled as (v + 4) / 4.
"""
import sys
import time

import numpy as np

RATE = 16000
FFT = 400
HOP = 160
BANDS = 80
FRAMES = 3000
WINDOW = 480000

F_SP = 200.0 / 3.0
MIN_LOG_HZ = 1000.0
MIN_LOG_MEL = MIN_LOG_HZ / F_SP
LOG_STEP = np.log(6.4) / 27.0


def hz_to_mel(hz):
    return MIN_LOG_MEL + np.log(hz / MIN_LOG_HZ) / LOG_STEP if hz >= MIN_LOG_HZ else hz / F_SP


def mel_to_hz(mel):
    return np.where(mel >= MIN_LOG_MEL, MIN_LOG_HZ * np.exp(LOG_STEP * (mel - MIN_LOG_MEL)), F_SP * mel)


def filterbank():
    hz = mel_to_hz(np.linspace(0.0, hz_to_mel(RATE / 2.0), BANDS + 2))
    bins = np.linspace(0.0, RATE / 2.0, FFT // 2 + 1)
    widths = np.diff(hz)
    ramps = hz[:, None] - bins[None, :]
    lower = -ramps[:-2] / widths[:-1, None]
    upper = ramps[2:] / widths[1:, None]
    weights = np.maximum(0.0, np.minimum(lower, upper))
    return (weights * (2.0 / (hz[2:] - hz[:-2]))[:, None]).astype(np.float32).astype(np.float64)


FILTERS = filterbank()
HANN = 0.5 * (1.0 - np.cos(2.0 * np.pi * np.arange(FFT) / FFT))


def log_mel(samples, count):
    n = max(0, min(count, WINDOW))
    x = samples[:n].astype(np.float64)
    padded = np.zeros(WINDOW + FFT)
    padded[FFT // 2:FFT // 2 + n] = x
    if n > 1:
        k = np.arange(1, min(FFT // 2, n - 1) + 1)
        padded[FFT // 2 - k] = x[k]
        padded[FFT // 2 - 1 + n + k] = x[n - 1 - k]
    frames = np.lib.stride_tricks.sliding_window_view(padded, FFT)[::HOP][:FRAMES]
    power = np.abs(np.fft.rfft(frames * HANN, axis=1)) ** 2
    values = np.log10(np.maximum(FILTERS @ power.T, 1e-10))
    return (np.maximum(values, values.max() - 8.0) + 4.0) / 4.0


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "--time":
        samples = np.fromfile(sys.argv[2], dtype="<f4")
        iterations = int(sys.argv[3])
        log_mel(samples, WINDOW)
        start = time.perf_counter()
        for _ in range(iterations):
            log_mel(samples, WINDOW)
        print((time.perf_counter() - start) / iterations)
    elif len(sys.argv) == 4:
        samples = np.fromfile(sys.argv[1], dtype="<f4")
        log_mel(samples, int(sys.argv[2])).astype("<f4").tofile(sys.argv[3])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
