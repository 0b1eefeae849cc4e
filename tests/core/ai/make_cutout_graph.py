"""Writes one graph of the tiny cut-out model for the engine tests (python3-onnx; opset 17, IR 8).

Usage: make_cutout_graph.py <kind> <output path>
  cutout-encoder: "pixel_values" float 1 x 3 x 1024 x 1024 -> the five feature maps, each a run of the
    flattened input: "feats0" = R and G planes, "feats1" = B plane, "feats2" = R, "feats2_no_mem" = G,
    "vision_pos_embed" = B, reshaped to 1 x 32 x 256 x 256, 1 x 64 x 128 x 128 and 1 x 256 x 64 x 64.
  cutout-encoder-no-feats1: the same without "feats1".
  cutout-encoder-small-feats0: "feats0" holds only the first 100 values (1 x 100).
  cutout-encoder-512: the input declared as 1 x 3 x 512 x 512.
  cutout-decoder: "high_res_feats_0", "high_res_feats_1", "image_embed", "point_coords" float 1 x 1 x P x 2,
    "point_labels" int32 1 x 1 x P -> "high_res_mask" 1 x 1 x 1024 x 1024 (image_embed reshaped), "iou"
    1 x 2P (the coordinates), "object_score_logits" 1 x 1 (the first high_res_feats_1 value plus the sum of
    the labels), "object_pointer" 1 x 256 (the first 256 high_res_feats_0 values plus the sum of the
    coordinates). Variants: -no-mask, -mask-512 (512 x 512 logits), -short-pointer (100 values), -throws.
  cutout-memory-encoder: "vision_features", "high_res_mask", "object_score_logits", "is_mask_from_pts"
    (scalar) -> "memory_tokens" 1 x 262144 (the first features plus the flag) and "memory_pos" 1 x 262144
    (the first mask logits). Variants: -short-memory, -short-positions (one value less each), -throws.
  cutout-memory-attention: "current_vision_feat", "current_vision_pos_embed" 4096 x 1 x 256, "memory",
    "memory_pos" 28736 x 1 x 64 -> "image_embed" 1 x 1048576 (the current features back in channel-major
    order). Variants: -short (one value less), -throws.
  cutout-pointer: "rel_pos" float 16 -> "tpos" 16 x 64, row i repeating input value i. Variants: -short
    (16 x 63), -throws.
  A -throws graph fails at run time (a reshape no input fits).
"""
import sys

from onnx import TensorProto, helper

from make_test_graph import ints, save

FLOAT = TensorProto.FLOAT
PLANE = 1024 * 1024


class Graph:
    def __init__(self, symbolic=False):
        self.symbolic = symbolic  # inputs of unknown size, so that a bad reshape fails at run time only
        self.nodes = []
        self.constants = []
        self.inputs = []
        self.outputs = []
        self.count = 0

    def input(self, name, shape, element=FLOAT):
        if self.symbolic:
            shape = ["%s_%d" % (name, i) for i in range(len(shape))]
        self.inputs.append(helper.make_tensor_value_info(name, element, shape))
        return name

    def output(self, name, shape, source):
        self.nodes.append(helper.make_node("Identity", [source], [name]))
        self.outputs.append(helper.make_tensor_value_info(name, FLOAT, shape))

    def const(self, values):
        self.count += 1
        name = "c%d" % self.count
        self.constants.append(ints(name, values))
        return name

    def op(self, kind, inputs, **attributes):
        self.count += 1
        name = "t%d" % self.count
        self.nodes.append(helper.make_node(kind, inputs, [name], **attributes))
        return name

    def run(self, source, start, end, shape):
        """Values start to end of `source` flattened, reshaped to `shape`."""
        flat = self.op("Reshape", [source, self.const([-1])])
        part = self.op("Slice", [flat, self.const([start]), self.const([end]), self.const([0])])
        return self.op("Reshape", [part, self.const(shape)])

    def make(self, name):
        return helper.make_graph(self.nodes, name, self.inputs, self.outputs, self.constants)


def encoder_graph(size=1024, feats0=True, feats1=True, small_feats0=False):
    g = Graph()
    x = g.input("pixel_values", [1, 3, size, size])
    if feats0:
        if small_feats0:
            g.output("feats0", [1, 100], g.run(x, 0, 100, [1, 100]))
        else:
            g.output("feats0", [1, 32, 256, 256], g.run(x, 0, 2 * PLANE, [1, 32, 256, 256]))
    if feats1:
        g.output("feats1", [1, 64, 128, 128], g.run(x, 2 * PLANE, 3 * PLANE, [1, 64, 128, 128]))
    for index, name in enumerate(("feats2", "feats2_no_mem", "vision_pos_embed")):
        g.output(name, [1, 256, 64, 64], g.run(x, index * PLANE, (index + 1) * PLANE, [1, 256, 64, 64]))
    return g.make("cutout-encoder")


def break_if(g, throws, source):
    """`source`, or when `throws` a reshape of it that fails at run time (no 7 x n shape fits; the graph's
    inputs are then of unknown size, so the load does not see it)."""
    return g.op("Reshape", [source, g.const([7, -1])]) if throws else source


def decoder_graph(mask_side=1024, mask=True, pointer_size=256, throws=False):
    g = Graph(symbolic=throws)
    f0 = g.input("high_res_feats_0", [1, 32, 256, 256])
    f1 = g.input("high_res_feats_1", [1, 64, 128, 128])
    embed = g.input("image_embed", [1, 256, 64, 64])
    coords = g.input("point_coords", [1, 1, "P", 2])
    labels = g.input("point_labels", [1, 1, "P"], TensorProto.INT32)
    if mask:
        logits = g.run(break_if(g, throws, embed), 0, mask_side * mask_side, [1, 1, mask_side, mask_side])
        g.output("high_res_mask", [1, 1, mask_side, mask_side], logits)
    g.output("iou", [1, "Q"], g.op("Reshape", [coords, g.const([1, -1])]))
    label_sum = g.op("ReduceSum", [g.op("Cast", [labels], to=FLOAT)], keepdims=0)
    first_f1 = g.run(f1, 0, 1, [1, 1])
    g.output("object_score_logits", [1, 1], g.op("Add", [first_f1, label_sum]))
    coord_sum = g.op("ReduceSum", [coords], keepdims=0)
    pointer = g.op("Add", [g.run(f0, 0, pointer_size, [1, pointer_size]), coord_sum])
    g.output("object_pointer", [1, pointer_size], pointer)
    return g.make("cutout-decoder")


def memory_encoder_graph(tokens=4096 * 64, positions=4096 * 64, throws=False):
    g = Graph(symbolic=throws)
    features = g.input("vision_features", [1, 256, 64, 64])
    mask = g.input("high_res_mask", [1, 1, 1024, 1024])
    g.input("object_score_logits", [1, 1])
    flag = g.input("is_mask_from_pts", [])
    memory = g.run(break_if(g, throws, features), 0, tokens, [1, tokens])
    g.output("memory_tokens", [1, tokens], g.op("Add", [memory, flag]))
    g.output("memory_pos", [1, positions], g.run(mask, 0, positions, [1, positions]))
    return g.make("cutout-memory-encoder")


def memory_attention_graph(size=256 * 4096, throws=False):
    g = Graph(symbolic=throws)
    current = g.input("current_vision_feat", [4096, 1, 256])
    g.input("current_vision_pos_embed", [4096, 1, 256])
    g.input("memory", [28736, 1, 64])
    g.input("memory_pos", [28736, 1, 64])
    channel_major = g.op("Transpose", [current], perm=[1, 2, 0])
    g.output("image_embed", [1, size], g.run(break_if(g, throws, channel_major), 0, size, [1, size]))
    return g.make("cutout-memory-attention")


def pointer_graph(width=64, throws=False):
    g = Graph(symbolic=throws)
    positions = g.input("rel_pos", [16])
    column = g.op("Unsqueeze", [break_if(g, throws, positions), g.const([1])])
    g.output("tpos", [16, width], g.op("Expand", [column, g.const([16, width])]))
    return g.make("cutout-pointer")


def main():
    kinds = {
        "cutout-encoder": encoder_graph,
        "cutout-encoder-no-feats1": lambda: encoder_graph(feats1=False),
        "cutout-encoder-small-feats0": lambda: encoder_graph(small_feats0=True),
        "cutout-encoder-512": lambda: encoder_graph(size=512),
        "cutout-decoder": decoder_graph,
        "cutout-decoder-no-mask": lambda: decoder_graph(mask=False),
        "cutout-decoder-mask-512": lambda: decoder_graph(mask_side=512),
        "cutout-decoder-short-pointer": lambda: decoder_graph(pointer_size=100),
        "cutout-decoder-throws": lambda: decoder_graph(throws=True),
        "cutout-memory-encoder": memory_encoder_graph,
        "cutout-memory-encoder-short-memory": lambda: memory_encoder_graph(tokens=4096 * 64 - 1),
        "cutout-memory-encoder-short-positions": lambda: memory_encoder_graph(positions=4096 * 64 - 1),
        "cutout-memory-encoder-throws": lambda: memory_encoder_graph(throws=True),
        "cutout-memory-attention": memory_attention_graph,
        "cutout-memory-attention-short": lambda: memory_attention_graph(size=256 * 4096 - 1),
        "cutout-memory-attention-throws": lambda: memory_attention_graph(throws=True),
        "cutout-pointer": pointer_graph,
        "cutout-pointer-short": lambda: pointer_graph(width=63),
        "cutout-pointer-throws": lambda: pointer_graph(throws=True),
    }
    if len(sys.argv) != 3 or sys.argv[1] not in kinds:
        sys.exit("usage: make_cutout_graph.py {%s} <output>" % ",".join(kinds))
    save(kinds[sys.argv[1]](), sys.argv[2])


if __name__ == "__main__":
    main()
