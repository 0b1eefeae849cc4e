"""Writes scripted speech-model decoder graphs for the transcription tests (python3-onnx; opset 17, IR 8).

Usage: make_transcription_graphs.py <graphs.json> <output folder>
The list file holds objects, each written as <output folder>/<file>:
  {"file", "kind": "decoder", "language": id, "first": id, "vocabulary": 51865}
    "input_ids" int64 1 x n and "encoder_hidden_states" float 1 x 80 x 3000 -> "logits" 1 x n x vocabulary,
    every row 1000 at one id and 0 elsewhere: `language` for n = 1 (language detection), `first` for
    n >= 3 (the prompt), end of text otherwise; and the caches "present.0.{decoder,encoder}.{key,value}".
  {"file", "kind": "decoder-with-past", "script": [ids], "vocabulary": 51865, "extraInput": false}
    "input_ids" 1 x 1, the four "past_key_values.0..." caches and "cache_position" int64 1 -> "logits"
    1 x 1 x vocabulary, 1000 at script[cache_position - 3] (end of text past the script's end, or when the
    decoder cache does not hold cache_position steps), and the two decoder caches grown by one step.
    With extraInput the graph also takes "past_key_values.1.decoder.key", which no step produces.
"""
import json
import os
import sys

import onnx
from onnx import TensorProto, helper

VOCABULARY = 51865
END_OF_TEXT = 50257
PROMPT_LENGTH = 3
LARGE = 1000.0


def ints(name, values, dims=None):
    return helper.make_tensor(name, TensorProto.INT64, [len(values)] if dims is None else dims, values)


def one_hot_nodes(token, vocabulary, shape, output):
    """Nodes writing float `output` of int64 `shape`: LARGE at id `token` (int64 [1]), 0 elsewhere."""
    constants = [ints("range_start", [0], []), ints("range_limit", [vocabulary], []), ints("range_step", [1], []),
                 helper.make_tensor("large", TensorProto.FLOAT, [1], [LARGE])]
    nodes = [
        helper.make_node("Range", ["range_start", "range_limit", "range_step"], ["vocab_ids"]),
        helper.make_node("Equal", ["vocab_ids", token], ["is_token"]),
        helper.make_node("Cast", ["is_token"], ["is_token_f"], to=TensorProto.FLOAT),
        helper.make_node("Mul", ["is_token_f", "large"], ["row"]),
        helper.make_node("Expand", ["row", shape], [output]),
    ]
    return nodes, constants


def decoder_graph(spec):
    vocabulary = spec.get("vocabulary", VOCABULARY)
    ids = helper.make_tensor_value_info("input_ids", TensorProto.INT64, [1, "n"])
    state = helper.make_tensor_value_info("encoder_hidden_states", TensorProto.FLOAT, [1, 80, 3000])
    table = [END_OF_TEXT, spec["language"], END_OF_TEXT, spec["first"]]
    nodes = [
        helper.make_node("Shape", ["input_ids"], ["ids_shape"]),
        helper.make_node("Slice", ["ids_shape", "one", "two"], ["n"]),
        helper.make_node("Min", ["n", "last_index"], ["index"]),
        helper.make_node("Gather", ["table", "index"], ["token"]),
        helper.make_node("Concat", ["one", "n", "vocabulary"], ["logit_shape"], axis=0),
    ]
    constants = [ints("one", [1]), ints("two", [2]), ints("last_index", [len(table) - 1]), ints("table", table),
                 ints("vocabulary", [vocabulary]), ints("axis1", [1]), ints("axis2", [2])]
    more_nodes, more_constants = one_hot_nodes("token", vocabulary, "logit_shape", "logits")
    nodes += more_nodes
    constants += more_constants
    outputs = [helper.make_tensor_value_info("logits", TensorProto.FLOAT, [1, "n", vocabulary])]
    # Caches: the decoder's one entry per prompt position, the encoder's one per state row.
    nodes += [
        helper.make_node("Cast", ["input_ids"], ["ids_f"], to=TensorProto.FLOAT),
        helper.make_node("Unsqueeze", ["ids_f", "axis2"], ["ids_col"]),
        helper.make_node("Unsqueeze", ["ids_col", "axis1"], ["ids_4d"]),
        helper.make_node("Expand", ["ids_4d", "step_shape"], ["self_kv"]),
        helper.make_node("ReduceMean", ["encoder_hidden_states"], ["state_mean"], axes=[2], keepdims=1),
        helper.make_node("Unsqueeze", ["state_mean", "axis1"], ["cross_kv"]),
    ]
    constants.append(ints("step_shape", [1, 1, 1, 2]))
    for kind, source in (("decoder", "self_kv"), ("encoder", "cross_kv")):
        for part in ("key", "value"):
            name = "present.0.%s.%s" % (kind, part)
            nodes.append(helper.make_node("Identity", [source], [name]))
            shape = [1, 1, "n", 2] if kind == "decoder" else [1, 1, 80, 1]
            outputs.append(helper.make_tensor_value_info(name, TensorProto.FLOAT, shape))
    return helper.make_graph(nodes, "scripted-decoder", [ids, state], outputs, constants)


def decoder_with_past_graph(spec):
    vocabulary = spec.get("vocabulary", VOCABULARY)
    inputs = [helper.make_tensor_value_info("input_ids", TensorProto.INT64, [1, 1])]
    caches = ["past_key_values.0.%s.%s" % (kind, part) for kind in ("decoder", "encoder") for part in ("key", "value")]
    if spec.get("extraInput"):
        caches.append("past_key_values.1.decoder.key")
    for name in caches:
        shape = [1, 1, "past", 2] if ".decoder." in name else [1, 1, 80, 1]
        inputs.append(helper.make_tensor_value_info(name, TensorProto.FLOAT, shape))
    inputs.append(helper.make_tensor_value_info("cache_position", TensorProto.INT64, [1]))
    table = [END_OF_TEXT] * PROMPT_LENGTH + list(spec["script"]) + [END_OF_TEXT]
    nodes = [
        # The cache must hold one entry per earlier position; otherwise the script ends.
        helper.make_node("Shape", ["past_key_values.0.decoder.key"], ["past_shape"]),
        helper.make_node("Slice", ["past_shape", "two", "three"], ["past_length"]),
        helper.make_node("Equal", ["past_length", "cache_position"], ["cache_fits"]),
        helper.make_node("Min", ["cache_position", "last_index"], ["clamped"]),
        helper.make_node("Where", ["cache_fits", "clamped", "zero"], ["index"]),
        helper.make_node("Gather", ["table", "index"], ["token"]),
    ]
    constants = [ints("zero", [0]), ints("two", [2]), ints("three", [3]), ints("last_index", [len(table) - 1]),
                 ints("table", table), ints("logit_shape", [1, 1, vocabulary]), ints("axes12", [1, 2]),
                 ints("step_shape", [1, 1, 1, 2])]
    more_nodes, more_constants = one_hot_nodes("token", vocabulary, "logit_shape", "logits")
    nodes += more_nodes
    constants += more_constants
    outputs = [helper.make_tensor_value_info("logits", TensorProto.FLOAT, [1, 1, vocabulary])]
    nodes += [
        helper.make_node("Cast", ["input_ids"], ["ids_f"], to=TensorProto.FLOAT),
        helper.make_node("Unsqueeze", ["ids_f", "axes12"], ["ids_4d"]),
        helper.make_node("Expand", ["ids_4d", "step_shape"], ["new_kv"]),
    ]
    for part in ("key", "value"):
        name = "present.0.decoder.%s" % part
        nodes.append(helper.make_node("Concat", ["past_key_values.0.decoder.%s" % part, "new_kv"], [name], axis=2))
        outputs.append(helper.make_tensor_value_info(name, TensorProto.FLOAT, [1, 1, "total", 2]))
    return helper.make_graph(nodes, "scripted-decoder-with-past", inputs, outputs, constants)


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: make_transcription_graphs.py <spec.json> <output folder>")
    kinds = {"decoder": decoder_graph, "decoder-with-past": decoder_with_past_graph}
    with open(sys.argv[1]) as spec_file:
        specs = json.load(spec_file)
    for spec in specs:
        model = helper.make_model(kinds[spec["kind"]](spec), opset_imports=[helper.make_opsetid("", 17)])
        model.ir_version = 8
        onnx.checker.check_model(model)
        onnx.save(model, os.path.join(sys.argv[2], spec["file"]))


if __name__ == "__main__":
    main()
