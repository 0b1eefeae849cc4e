"""Writes a tiny ONNX graph for the runtime tests (python3-onnx; opset 17, IR 8).

Usage: make_test_graph.py <kind> <output path>
  add: float inputs "A" and "B" of shape 2 x 3, output "C" = A + B.
"""
import sys

import onnx
from onnx import TensorProto, helper


def add_graph():
    a = helper.make_tensor_value_info("A", TensorProto.FLOAT, [2, 3])
    b = helper.make_tensor_value_info("B", TensorProto.FLOAT, [2, 3])
    c = helper.make_tensor_value_info("C", TensorProto.FLOAT, [2, 3])
    node = helper.make_node("Add", ["A", "B"], ["C"])
    return helper.make_graph([node], "add", [a, b], [c])


def main():
    kinds = {"add": add_graph}
    if len(sys.argv) != 3 or sys.argv[1] not in kinds:
        sys.exit("usage: make_test_graph.py {%s} <output>" % ",".join(kinds))
    model = helper.make_model(kinds[sys.argv[1]](), opset_imports=[helper.make_opsetid("", 17)])
    model.ir_version = 8
    onnx.checker.check_model(model)
    onnx.save(model, sys.argv[2])


if __name__ == "__main__":
    main()
