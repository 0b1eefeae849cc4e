"""Writes one graph of the tiny face model for the engine tests (python3-onnx; opset 17, IR 8).

Usage: make_face_graph.py <kind> <output path>
  face-detector: "input" float 1 x 3 x 640 x 640 (blue, green, red planes of byte values) -> for strides 8,
    16 and 32 the outputs cls_s, obj_s (1 x n*n x 1), bbox_s (1 x n*n x 4) and kps_s (1 x n*n x 10),
    n = 640 / s. Only stride 32 finds faces: its class is the mean red of each 32 x 32 cell (0..1); every
    objectness is 1; each box sits at its cell's centre with log width and log height 2 g - 1, g the
    cell's mean green (0..1); keypoints 1 and 2 lie level at (0.25, 0.5) and (0.75, 0.5) of the cell.
    Variants: -no-obj16 (obj_16 left out), -short-bbox16 (one value less), -int-cls32 (int32 classes).
  face-landmark: "input_1" float 1 x 3 x 192 x 192 -> "output_mesh_identity" 1 x 1404, "output_left_iris"
    and "output_right_iris" 1 x 10 (fixed points, MESH and IRIS below) and "conv_faceflag" 1 x 1 =
    100 (mean of the input - 0.02). Variants: -no-flag, -short-mesh (1401 values), -int-flag (int32 flag).
"""
import math
import sys

from onnx import TensorProto, helper

from make_cutout_graph import Graph as CutoutGraph
from make_test_graph import save

FLOAT = TensorProto.FLOAT
DETECTOR_SIZE = 640
STRIDES = (8, 16, 32)
LANDMARK_SIZE = 192

FACE_OVAL = (10, 338, 297, 332, 284, 251, 389, 356, 454, 323, 361, 288, 397, 365, 379, 378, 400, 377, 152,
             148, 176, 149, 150, 136, 172, 58, 132, 93, 234, 127, 162, 21, 54, 103, 67, 109)


def mesh_points():
    """468 (x, y, depth) in crop pixels: every point at the centre (96, 96) except the face oval, an
    ellipse of half-axes 64 (x) and 48 (y) starting at the top (point 10 at (96, 48), point 152 at
    (96, 144)), the nose (1) at (96, 100), the lips 13 and 14 at (96, 116) and (96, 120) and the mouth
    corners 61 and 291 at (80, 118) and (112, 118)."""
    points = [[96.0, 96.0, 0.0] for _ in range(468)]
    for k, index in enumerate(FACE_OVAL):
        phi = 2.0 * math.pi * k / len(FACE_OVAL)
        points[index] = [96.0 + 64.0 * math.sin(phi), 96.0 - 48.0 * math.cos(phi), 0.0]
    for index, xy in ((1, (96, 100)), (13, (96, 116)), (14, (96, 120)), (61, (80, 118)), (291, (112, 118))):
        points[index] = [float(xy[0]), float(xy[1]), 0.0]
    return [value for point in points for value in point]


# Iris centres (72, 80) and (120, 80); the left iris's outer points 10 pixels from its centre.
LEFT_IRIS = [72, 80, 82, 80, 72, 70, 62, 80, 72, 90]
RIGHT_IRIS = [120, 80, 130, 80, 120, 70, 110, 80, 120, 90]


class Graph(CutoutGraph):
    """The cut-out generator's graph builder with float constants and outputs of other element types."""

    def floats(self, values, shape=None):
        self.count += 1
        name = "f%d" % self.count
        self.constants.append(helper.make_tensor(name, FLOAT, shape or [len(values)], values))
        return name

    def output(self, name, shape, source, element=FLOAT):
        if element != FLOAT:
            source = self.op("Cast", [source], to=element)
        self.nodes.append(helper.make_node("Identity", [source], [name]))
        self.outputs.append(helper.make_tensor_value_info(name, element, shape))


def detector_graph(no_obj16=False, short_bbox16=False, int_cls32=False):
    g = Graph()
    size = DETECTOR_SIZE
    g.input("input", [1, 3, size, size])
    planes = {}
    for channel, index in (("green", 1), ("red", 2)):
        planes[channel] = g.op("Slice", ["input", g.const([index]), g.const([index + 1]), g.const([1])])
    for stride in STRIDES:
        n = size // stride
        cells = n * n

        def cell_means(plane):
            pooled = g.op("AveragePool", [plane], kernel_shape=[stride, stride], strides=[stride, stride])
            scaled = g.op("Div", [pooled, g.floats([255.0])])
            return g.op("Reshape", [scaled, g.const([1, cells, 1])])

        red = cell_means(planes["red"])
        green = cell_means(planes["green"])
        zero = g.op("Mul", [red, g.floats([0.0])])
        classes = red if stride == 32 else zero
        g.output("cls_%d" % stride, [1, cells, 1], classes, TensorProto.INT32 if int_cls32 and stride == 32 else FLOAT)
        if not (no_obj16 and stride == 16):
            g.output("obj_%d" % stride, [1, cells, 1], g.op("Add", [zero, g.floats([1.0])]))
        log_size = g.op("Sub", [g.op("Mul", [green, g.floats([2.0])]), g.floats([1.0])])
        offsets = g.op("Add", [zero, g.floats([0.5, 0.5], [1, 1, 2])])
        boxes = g.op("Concat", [offsets, log_size, log_size], axis=2)
        if short_bbox16 and stride == 16:
            g.output("bbox_%d" % stride, [1, 4 * cells - 1], g.run(boxes, 0, 4 * cells - 1, [1, 4 * cells - 1]))
        else:
            g.output("bbox_%d" % stride, [1, cells, 4], boxes)
        keypoints = [0.25, 0.5, 0.75, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5]
        g.output("kps_%d" % stride, [1, cells, 10], g.op("Add", [zero, g.floats(keypoints, [1, 1, 10])]))
    return g.make("face-detector")


def landmark_graph(flag=True, short_mesh=False, int_flag=False):
    g = Graph()
    side = LANDMARK_SIZE
    g.input("input_1", [1, 3, side, side])
    mesh = mesh_points()
    if short_mesh:
        mesh = mesh[:-3]
    g.output("output_mesh_identity", [1, len(mesh)], g.floats(mesh, [1, len(mesh)]))
    g.output("output_left_iris", [1, 10], g.floats([float(v) for v in LEFT_IRIS], [1, 10]))
    g.output("output_right_iris", [1, 10], g.floats([float(v) for v in RIGHT_IRIS], [1, 10]))
    if flag:
        mean = g.op("ReduceMean", ["input_1"], keepdims=0)
        logit = g.op("Mul", [g.op("Sub", [mean, g.floats([0.02])]), g.floats([100.0])])
        g.output("conv_faceflag", [1, 1], g.op("Reshape", [logit, g.const([1, 1])]),
                 TensorProto.INT32 if int_flag else FLOAT)
    return g.make("face-landmark")


def main():
    kinds = {
        "face-detector": detector_graph,
        "face-detector-no-obj16": lambda: detector_graph(no_obj16=True),
        "face-detector-short-bbox16": lambda: detector_graph(short_bbox16=True),
        "face-detector-int-cls32": lambda: detector_graph(int_cls32=True),
        "face-landmark": landmark_graph,
        "face-landmark-no-flag": lambda: landmark_graph(flag=False),
        "face-landmark-short-mesh": lambda: landmark_graph(short_mesh=True),
        "face-landmark-int-flag": lambda: landmark_graph(int_flag=True),
    }
    if len(sys.argv) != 3 or sys.argv[1] not in kinds:
        sys.exit("usage: make_face_graph.py {%s} <output>" % ",".join(kinds))
    save(kinds[sys.argv[1]](), sys.argv[2])


if __name__ == "__main__":
    main()
