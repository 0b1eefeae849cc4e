"""Writes one graph of the tiny cut-out model for the engine tests (python3-onnx; opset 17, IR 8).

Usage: make_cutout_graph.py <kind> <output path>
  cutout-encoder: "pixel_values" float 1 x 3 x 1024 x 1024 -> the five feature maps, each a run of the
    flattened input: "feats0" = R and G planes, "feats1" = B plane, "feats2" = R, "feats2_no_mem" = G,
    "vision_pos_embed" = B, reshaped to 1 x 32 x 256 x 256, 1 x 64 x 128 x 128 and 1 x 256 x 64 x 64.
  cutout-encoder-no-feats1: the same without "feats1".
  cutout-encoder-small-feats0: "feats0" holds only the first 100 values (1 x 100).
  cutout-encoder-512: the input declared as 1 x 3 x 512 x 512.
  cutout-decoder: "high_res_feats_0", "high_res_feats_1", "image_embed", "point_coords" float 1 x 1 x P x 2,
    "point_labels" int32 1 x 1 x P -> "high_res_mask" 1 x 1 x 1024 x 1024 (image_embed reshaped), "iou" 1 x 1
    (largest coordinate), "object_score_logits" 1 x 1 (sum of the labels), "object_pointer" 1 x 256 (the
    first 256 values of high_res_feats_0).
  cutout-memory-encoder: "vision_features", "high_res_mask", "object_score_logits", "is_mask_from_pts"
    (scalar) -> "memory_tokens" 1 x 4096 x 64 (the first 262,144 features plus the flag) and "memory_pos"
    1 x 4096 x 64 (the first 262,144 mask logits).
  cutout-memory-attention: "current_vision_feat", "current_vision_pos_embed" 4096 x 1 x 256, "memory",
    "memory_pos" 28736 x 1 x 64 -> "image_embed" 1 x 256 x 64 x 64 (the current features back in channel-major
    order).
  cutout-pointer: "rel_pos" float 16 -> "tpos" 16 x 64, row i repeating input value i.
"""
import sys

from onnx import TensorProto, helper

from make_test_graph import ints, save

FLOAT = TensorProto.FLOAT
PLANE = 1024 * 1024


class Graph:
    def __init__(self):
        self.nodes = []
        self.constants = []
        self.inputs = []
        self.outputs = []
        self.count = 0

    def input(self, name, shape, element=FLOAT):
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


def decoder_graph():
    g = Graph()
    f0 = g.input("high_res_feats_0", [1, 32, 256, 256])
    g.input("high_res_feats_1", [1, 64, 128, 128])
    embed = g.input("image_embed", [1, 256, 64, 64])
    coords = g.input("point_coords", [1, 1, "P", 2])
    labels = g.input("point_labels", [1, 1, "P"], TensorProto.INT32)
    g.output("high_res_mask", [1, 1, 1024, 1024], g.op("Reshape", [embed, g.const([1, 1, 1024, 1024])]))
    largest = g.op("ReduceMax", [coords], keepdims=0)
    g.output("iou", [1, 1], g.op("Reshape", [largest, g.const([1, 1])]))
    label_sum = g.op("ReduceSum", [g.op("Cast", [labels], to=FLOAT), g.const([0, 1, 2])], keepdims=1)
    g.output("object_score_logits", [1, 1], g.op("Reshape", [label_sum, g.const([1, 1])]))
    g.output("object_pointer", [1, 256], g.run(f0, 0, 256, [1, 256]))
    return g.make("cutout-decoder")


def memory_encoder_graph():
    g = Graph()
    features = g.input("vision_features", [1, 256, 64, 64])
    mask = g.input("high_res_mask", [1, 1, 1024, 1024])
    g.input("object_score_logits", [1, 1])
    flag = g.input("is_mask_from_pts", [])
    tokens = g.run(features, 0, 4096 * 64, [1, 4096, 64])
    g.output("memory_tokens", [1, 4096, 64], g.op("Add", [tokens, flag]))
    g.output("memory_pos", [1, 4096, 64], g.run(mask, 0, 4096 * 64, [1, 4096, 64]))
    return g.make("cutout-memory-encoder")


def memory_attention_graph():
    g = Graph()
    current = g.input("current_vision_feat", [4096, 1, 256])
    g.input("current_vision_pos_embed", [4096, 1, 256])
    g.input("memory", [28736, 1, 64])
    g.input("memory_pos", [28736, 1, 64])
    channel_major = g.op("Transpose", [current], perm=[1, 2, 0])
    g.output("image_embed", [1, 256, 64, 64], g.op("Reshape", [channel_major, g.const([1, 256, 64, 64])]))
    return g.make("cutout-memory-attention")


def pointer_graph():
    g = Graph()
    positions = g.input("rel_pos", [16])
    column = g.op("Unsqueeze", [positions, g.const([1])])
    g.output("tpos", [16, 64], g.op("Expand", [column, g.const([16, 64])]))
    return g.make("cutout-pointer")


def main():
    kinds = {
        "cutout-encoder": encoder_graph,
        "cutout-encoder-no-feats1": lambda: encoder_graph(feats1=False),
        "cutout-encoder-small-feats0": lambda: encoder_graph(small_feats0=True),
        "cutout-encoder-512": lambda: encoder_graph(size=512),
        "cutout-decoder": decoder_graph,
        "cutout-memory-encoder": memory_encoder_graph,
        "cutout-memory-attention": memory_attention_graph,
        "cutout-pointer": pointer_graph,
    }
    if len(sys.argv) != 3 or sys.argv[1] not in kinds:
        sys.exit("usage: make_cutout_graph.py {%s} <output>" % ",".join(kinds))
    save(kinds[sys.argv[1]](), sys.argv[2])


if __name__ == "__main__":
    main()
