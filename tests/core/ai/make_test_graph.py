"""Writes a tiny ONNX graph for the runtime tests (python3-onnx; opset 17, IR 8).

Usage: make_test_graph.py <kind> <output path>
  add: float inputs "A" and "B" of shape 2 x 3, output "C" = A + B.
  whisper-encoder: "input_features" float 1 x 80 x 3000 -> "last_hidden_state" = 2 x input.
  whisper-decoder: "input_ids" int64 1 x n and "encoder_hidden_states" float 1 x 80 x 3000 -> "logits"
    float 1 x n x 51865 (every row holds its id) and four float caches "present.0.{decoder,encoder}.{key,value}".
  whisper-decoder-fp16: the same with float16 caches.
  whisper-decoder-with-past: "input_ids" int64 1 x 1, the four "past_key_values.0..." caches and
    "cache_position" int64 1 -> "logits" float 1 x 1 x 51865 (id + position) and the two decoder caches
    grown by one step.
"""
import sys

import onnx
from onnx import TensorProto, helper


def save(graph, path):
    """Writes `graph` as a checked opset-17, IR-8 model."""
    model = helper.make_model(graph, opset_imports=[helper.make_opsetid("", 17)])
    model.ir_version = 8
    onnx.checker.check_model(model)
    onnx.save(model, path)


def add_graph():
    a = helper.make_tensor_value_info("A", TensorProto.FLOAT, [2, 3])
    b = helper.make_tensor_value_info("B", TensorProto.FLOAT, [2, 3])
    c = helper.make_tensor_value_info("C", TensorProto.FLOAT, [2, 3])
    node = helper.make_node("Add", ["A", "B"], ["C"])
    return helper.make_graph([node], "add", [a, b], [c])


VOCABULARY = 51865


def ints(name, values):
    return helper.make_tensor(name, TensorProto.INT64, [len(values)], values)


def float_ids(ids, name):
    """Nodes turning int64 tensor `ids` into float tensor `name`."""
    return [helper.make_node("Cast", [ids], [name], to=TensorProto.FLOAT)]


def decoder_graph(cache_type):
    ids = helper.make_tensor_value_info("input_ids", TensorProto.INT64, [1, "n"])
    state = helper.make_tensor_value_info("encoder_hidden_states", TensorProto.FLOAT, [1, 80, 3000])
    logits = helper.make_tensor_value_info("logits", TensorProto.FLOAT, [1, "n", VOCABULARY])
    nodes = float_ids("input_ids", "ids_f")
    nodes += [
        helper.make_node("Unsqueeze", ["ids_f", "axis2"], ["ids_col"]),
        helper.make_node("Expand", ["ids_col", "logit_shape"], ["logits"]),
        helper.make_node("Unsqueeze", ["ids_col", "axis1"], ["ids_4d"]),
        helper.make_node("Expand", ["ids_4d", "step_shape"], ["self_kv"]),
        helper.make_node("ReduceMean", ["encoder_hidden_states"], ["state_mean"], axes=[2], keepdims=1),
        helper.make_node("Unsqueeze", ["state_mean", "axis1"], ["cross_kv"]),
    ]
    outputs = [logits]
    for kind, source in (("decoder", "self_kv"), ("encoder", "cross_kv")):
        for part in ("key", "value"):
            name = "present.0.%s.%s" % (kind, part)
            nodes.append(helper.make_node("Cast", [source], [name], to=cache_type))
            shape = [1, 1, "n", 2] if kind == "decoder" else [1, 1, 80, 1]
            outputs.append(helper.make_tensor_value_info(name, cache_type, shape))
    constants = [ints("axis1", [1]), ints("axis2", [2]), ints("logit_shape", [1, 1, VOCABULARY]),
                 ints("step_shape", [1, 1, 1, 2])]
    return helper.make_graph(nodes, "whisper-decoder", [ids, state], outputs, constants)


def decoder_with_past_graph():
    ids = helper.make_tensor_value_info("input_ids", TensorProto.INT64, [1, 1])
    position = helper.make_tensor_value_info("cache_position", TensorProto.INT64, [1])
    inputs = [ids]
    for kind in ("decoder", "encoder"):
        for part in ("key", "value"):
            shape = [1, 1, "past", 2] if kind == "decoder" else [1, 1, 80, 1]
            inputs.append(helper.make_tensor_value_info("past_key_values.0.%s.%s" % (kind, part),
                                                        TensorProto.FLOAT, shape))
    inputs.append(position)
    nodes = float_ids("input_ids", "ids_f") + float_ids("cache_position", "position_f")
    nodes += [
        helper.make_node("Add", ["ids_f", "position_f"], ["step"]),
        helper.make_node("Unsqueeze", ["step", "axis2"], ["step_col"]),
        helper.make_node("Expand", ["step_col", "logit_shape"], ["logits"]),
        helper.make_node("Unsqueeze", ["ids_f", "axes12"], ["ids_4d"]),
        helper.make_node("Expand", ["ids_4d", "step_shape"], ["new_kv"]),
    ]
    outputs = [helper.make_tensor_value_info("logits", TensorProto.FLOAT, [1, 1, VOCABULARY])]
    for part in ("key", "value"):
        name = "present.0.decoder.%s" % part
        nodes.append(helper.make_node("Concat", ["past_key_values.0.decoder.%s" % part, "new_kv"], [name], axis=2))
        outputs.append(helper.make_tensor_value_info(name, TensorProto.FLOAT, [1, 1, "total", 2]))
    constants = [ints("axis2", [2]), ints("axes12", [1, 2]), ints("logit_shape", [1, 1, VOCABULARY]),
                 ints("step_shape", [1, 1, 1, 2])]
    return helper.make_graph(nodes, "whisper-decoder-with-past", inputs, outputs, constants)


def encoder_graph():
    features = helper.make_tensor_value_info("input_features", TensorProto.FLOAT, [1, 80, 3000])
    state = helper.make_tensor_value_info("last_hidden_state", TensorProto.FLOAT, [1, 80, 3000])
    two = helper.make_tensor("two", TensorProto.FLOAT, [1], [2.0])
    node = helper.make_node("Mul", ["input_features", "two"], ["last_hidden_state"])
    return helper.make_graph([node], "whisper-encoder", [features], [state], [two])


def main():
    kinds = {
        "add": add_graph,
        "whisper-encoder": encoder_graph,
        "whisper-decoder": lambda: decoder_graph(TensorProto.FLOAT),
        "whisper-decoder-fp16": lambda: decoder_graph(TensorProto.FLOAT16),
        "whisper-decoder-with-past": decoder_with_past_graph,
    }
    if len(sys.argv) != 3 or sys.argv[1] not in kinds:
        sys.exit("usage: make_test_graph.py {%s} <output>" % ",".join(kinds))
    save(kinds[sys.argv[1]](), sys.argv[2])


if __name__ == "__main__":
    main()
