"""The noise remover's whole pipeline in numpy (single precision), with the feature-copy network of
make_denoise_graph.py: framing, window, spectrum x 1/960, ERB and spectral features with their start values
and alpha = 0.99, blocks of 2000 frames with 300 frames of context, 2 of look-ahead and the saved state,
inverse ERB gains, the 5-tap deep filter without the taps outside the block, overlap-add.

Usage: denoise_reference.py <auxiliary tables> <input, raw float32> <output, raw float32>
"""
import sys

import numpy as np

from make_denoise_graph import TAP_WEIGHTS

F32 = np.float32
L, H, B, E, D, K = 960, 480, 481, 32, 96, 5
BLOCK, CONTEXT, LOOKAHEAD = 2000, 300, 2
ALPHA = F32(0.99)
COMPLEMENT = F32(1) - ALPHA


def network(erb, spec):
    """erb: T x 32, spec: 2 x T x 96 -> gains T x 32, coefficients K x T x 96 (complex)."""
    gains = (np.tanh(erb) * F32(0.5) + F32(0.5)).astype(F32)
    complex_spec = spec[0] + 1j * spec[1]
    coefs = np.stack([F32(w) * complex_spec for w in TAP_WEIGHTS]).astype(np.complex64)
    return gains, coefs


def main():
    tables = np.fromfile(sys.argv[1], dtype="<f4")
    forward = tables[:B * E].reshape(B, E)
    inverse = tables[B * E:2 * B * E].reshape(E, B)
    window = tables[2 * B * E:]
    samples = np.fromfile(sys.argv[2], dtype="<f4")
    n = len(samples)
    hops = (n + L - 1) // H
    frames = hops + 1
    padded = np.zeros(hops * H + L, dtype=F32)
    padded[H:H + n] = samples
    output = np.zeros_like(padded)

    start_mean = np.array([-60 - 30 * b / 31 for b in range(E)]).astype(F32)
    start_scale = np.array([0.001 - 0.0009 * f / 95 for f in range(D)]).astype(F32)
    saved = (start_mean.copy(), start_scale.copy())
    for w in range(0, frames, BLOCK):
        own_end = min(w + BLOCK, frames)
        first = max(0, w - CONTEXT)
        end = min(own_end + LOOKAHEAD, frames)
        count = end - first
        save_at = max(0, own_end - CONTEXT)
        mean, scale = saved[0].copy(), saved[1].copy()
        spectra = np.zeros((count, B), dtype=np.complex64)
        erb = np.zeros((count, E), dtype=F32)
        spec = np.zeros((2, count, D), dtype=F32)
        for t in range(first, end):
            if t == save_at:
                saved = (mean.copy(), scale.copy())
            u = t - first
            x = (np.fft.rfft(padded[t * H:t * H + L] * window) * (1 / 960)).astype(np.complex64)
            spectra[u] = x
            power = (x.real * x.real + x.imag * x.imag).astype(F32)
            energy = (power @ forward).astype(F32)
            level = (F32(10) * np.log10(energy + F32(1e-10))).astype(F32)
            mean = (ALPHA * mean + COMPLEMENT * level).astype(F32)
            erb[u] = (level - mean) / F32(40)
            scale = (ALPHA * scale + COMPLEMENT * np.abs(x[:D])).astype(F32)
            divisor = np.sqrt(np.maximum(scale, F32(1e-12)))
            spec[0, u] = x[:D].real / divisor
            spec[1, u] = x[:D].imag / divisor
        gains, coefs = network(erb, spec)
        for t in range(w, own_end):
            u = t - first
            y = spectra[u] * (gains[u] @ inverse).astype(F32)
            filtered = np.zeros(D, dtype=np.complex64)
            for k in range(K):
                tap = t - LOOKAHEAD + k
                if first <= tap < end:
                    filtered += spectra[tap - first, :D] * coefs[k, u]
            y[:D] = filtered
            output[t * H:t * H + L] += (np.fft.irfft(y, L) * L).astype(F32) * window
    output[H:H + n].astype("<f4").tofile(sys.argv[3])


if __name__ == "__main__":
    main()
