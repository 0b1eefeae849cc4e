"""Writes one tiny noise-removal network for the engine tests (python3-onnx; opset 17, IR 8).

Usage: make_denoise_graph.py <kind> <output path>
  denoise-identity: "feat_erb" float 1 x 1 x T x 32 and "feat_spec" float 1 x 2 x T x 96 -> "m" gains
    1 x 1 x T x 32, all 1, and "coefs" 1 x 5 x T x 96 x 2, tap 2 = 1 + 0i and the other taps 0.
  denoise-short-gains: the same with gains of 1 x 1 x T x 31.
  denoise-three-inputs: the identity network with a third, unused input "extra" float 1.
  denoise-fixed-frames: the identity network with its inputs fixed to T = 7 (fails on other blocks).
  denoise-feature-copy: gains 0.5 + 0.5 tanh(feat_erb); coefficients of tap k the spectral features (real
    and imaginary planes) times TAP_WEIGHTS[k].
"""
import sys

from onnx import TensorProto, helper

from make_cutout_graph import Graph
from make_test_graph import save

FLOAT = TensorProto.FLOAT


def identity_graph(bands=32, extra=False, frames="T"):
    g = Graph()
    erb = g.input("feat_erb", [1, 1, frames, 32])
    spec = g.input("feat_spec", [1, 2, frames, 96])
    if extra:
        g.input("extra", [1])
    zero = helper.make_tensor("zero", FLOAT, [1], [0.0])
    one = helper.make_tensor("one", FLOAT, [1], [1.0])
    taps = helper.make_tensor("taps", FLOAT, [1, 5, 1, 1, 2], [0, 0, 0, 0, 1, 0, 0, 0, 0, 0])
    g.constants += [zero, one, taps]
    gains = g.op("Add", [g.op("Mul", [erb, "zero"]), "one"])
    if bands != 32:
        gains = g.op("Slice", [gains, g.const([0]), g.const([bands]), g.const([3])])
    g.output("m", [1, 1, frames, bands], gains)
    planes = g.op("Transpose", [g.op("Mul", [spec, "zero"])], perm=[0, 2, 3, 1])
    coefs = g.op("Add", [g.op("Unsqueeze", [planes, g.const([1])]), "taps"])
    g.output("coefs", [1, 5, frames, 96, 2], coefs)
    return g.make("denoise")


TAP_WEIGHTS = [0.05, -0.1, 0.6, 0.2, -0.05]


def feature_copy_graph():
    g = Graph()
    erb = g.input("feat_erb", [1, 1, "T", 32])
    spec = g.input("feat_spec", [1, 2, "T", 96])
    half = helper.make_tensor("half", FLOAT, [1], [0.5])
    weights = helper.make_tensor("weights", FLOAT, [1, 5, 1, 1, 1], TAP_WEIGHTS)
    g.constants += [half, weights]
    g.output("m", [1, 1, "T", 32], g.op("Add", [g.op("Mul", [g.op("Tanh", [erb]), "half"]), "half"]))
    planes = g.op("Transpose", [spec], perm=[0, 2, 3, 1])
    coefs = g.op("Mul", [g.op("Unsqueeze", [planes, g.const([1])]), "weights"])
    g.output("coefs", [1, 5, "T", 96, 2], coefs)
    return g.make("denoise-feature-copy")


def main():
    kinds = {
        "denoise-identity": identity_graph,
        "denoise-short-gains": lambda: identity_graph(bands=31),
        "denoise-three-inputs": lambda: identity_graph(extra=True),
        "denoise-fixed-frames": lambda: identity_graph(frames=7),
        "denoise-feature-copy": feature_copy_graph,
    }
    if len(sys.argv) != 3 or sys.argv[1] not in kinds:
        sys.exit("usage: make_denoise_graph.py {%s} <output>" % ",".join(kinds))
    save(kinds[sys.argv[1]](), sys.argv[2])


if __name__ == "__main__":
    main()
