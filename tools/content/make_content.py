#!/usr/bin/python3
"""Writes the content that comes with the program into resources/content/, one folder per kind and one
folder per package, each in its installed layout: GPU and FFmpeg effects ("effect.json"), transitions
("transition.json"), audio effects ("audio-effect.json") and effect templates ("template.json").
The sticker pack has its own generator (make_stickers.py); the emoji font is Debian's, copied by the build.
Each kind's folder is written afresh: run make_previews (the effects' thumbnails and the transitions'
preview strips) after it.

    /usr/bin/python3 tools/content/make_content.py resources/content
"""
import json
import os
import shutil
import sys

from shaders import BLUR_PASSES, EFFECT_PRELUDE, EFFECTS, HELPERS, TRANSITION_PRELUDE, TRANSITIONS


def param(key, label, lo, hi, default, kind=None):
    spec = {"identifier": key, "displayName": label, "minValue": lo, "maxValue": hi, "defaultValue": default}
    if kind:
        spec["type"] = kind
    return spec


def switch(key, label, default):
    return {"identifier": key, "displayName": label, "type": "bool", "minValue": 0, "maxValue": 1,
            "defaultValue": default}


# GPU effects: id, name, category, order, shader, parameters.
GPU_EFFECTS = [
    ("rgb_split", "RGB Split", "glitch", 10, [param("amount", "Amount", 0, 5, 1), param("angle", "Angle", 0, 360, 0)]),
    ("pixel_sort", "Pixel Sort", "glitch", 20,
     [param("threshold", "Threshold", 0, 1, 0.5), param("spread", "Spread", 0, 0.5, 0.15),
      param("bands", "Bands", 1, 64, 16)]),
    ("digital_glitch", "Digital Glitch", "glitch", 30,
     [param("amount", "Amount", 0, 1, 0.3), param("blockSize", "Block size", 2, 64, 12),
      param("speed", "Speed", 0.1, 30, 8)]),
    ("mirror", "Mirror", "glitch", 40, [switch("horizontal", "Left to right", 1), switch("vertical", "Top to bottom", 0)]),
    ("scan_lines", "Scan Lines", "retro", 10, [param("intensity", "Intensity", 0, 1, 0.4), param("lineCount", "Lines", 50, 1000, 240)]),
    ("vhs_tracking", "VHS Tracking", "retro", 20, [param("amount", "Amount", 0, 1, 0.7), param("noise", "Noise", 0, 1, 0.3)]),
    ("film_grain", "Film Grain", "retro", 30, [param("amount", "Amount", 0, 1, 0.35), param("size", "Grain size", 1, 8, 1.5)]),
    ("sepia", "Sepia", "retro", 40, [param("amount", "Amount", 0, 1, 1)]),
    ("vignette", "Vignette", "dreamy", 10, [param("amount", "Amount", 0, 1, 0.6), param("softness", "Softness", 0.05, 0.75, 0.45)]),
    ("teal_orange", "Teal & Orange", "dreamy", 20, [param("amount", "Amount", 0, 1, 0.8)]),
    ("soft_glow", "Soft Glow", "dreamy", 30, [param("intensity", "Intensity", 0, 2, 0.6), param("radius", "Radius", 0.5, 8, 3)]),
    ("bloom", "Bloom", "dreamy", 40,
     [param("threshold", "Threshold", 0, 1, 0.6), param("intensity", "Intensity", 0, 4, 1.5), param("radius", "Radius", 0.5, 8, 3)]),
    ("light_leak", "Light Leak", "dreamy", 50,
     [param("intensity", "Intensity", 0, 1.5, 0.8), param("speed", "Speed", 0, 4, 0.5), param("hue", "Hue", 0, 1, 0.05)]),
    ("zoom_blur", "Zoom Blur", "impact", 10, [param("strength", "Strength", 0, 1, 0.5), param("zoom", "Zoom", 0.5, 2, 1)]),
    ("shake", "Shake", "impact", 20, [param("amount", "Amount", 0, 1, 0.4), param("speed", "Speed", 1, 60, 20)]),
    ("flash", "Flash", "impact", 30, [param("amount", "Amount", 0, 1, 0.8), param("rate", "Flashes per second", 0, 8, 1)]),
    ("strobe", "Strobe", "impact", 40, [param("rate", "Rate", 0.5, 15, 4), param("amount", "Amount", 0, 1, 0.6)]),
]

# The Gaussian blur: the compositor blurs animated text with it, by this id and the parameter
# "u_blurRadius" (pixels); two passes through a buffer.
BLUR_EFFECT = ("builtin.effects.gaussian_blur", "Gaussian Blur", "dreamy", 5, [param("u_blurRadius", "Radius", 0, 60, 8)])

# FFmpeg-kind effects: id, name, category, order, manifest members (filter and parameters).
LIBAV_EFFECTS = [
    ("sharpen", "Sharpen", "dreamy", 60,
     {"filterName": "unsharp", "parameters": [param("luma_amount", "Amount", 0, 3, 1.5)],
      "fixedParams": {"luma_msize_x": 5, "luma_msize_y": 5}}),
    ("denoise", "Denoise", "dreamy", 70,
     {"filterName": "smartblur",
      "parameters": [param("luma_radius", "Radius", 0.1, 5, 1.5), param("luma_strength", "Strength", 0, 1, 0.8)],
      "fixedParams": {"luma_threshold": 12}}),
    ("colour_curves", "Colour Curves", "retro", 50, {"filterName": "curves", "fixedParams": {"preset": "increase_contrast"}}),
    ("grayscale", "Grayscale", "retro", 60, {"filterName": "hue", "parameters": [param("s", "Colour", 0, 1, 0)]}),
]

# Transitions: id, name, category, order, shader, audio curve, parameters, fixed values.
def wipe(direction):
    return [param("softness", "Softness", 0, 0.5, 0.1)], {"direction": direction}


TRANSITION_LIST = [
    ("dip_black", "Dip to Black", "basic", 10, "dip_colour", "dip", [], {"color": "#000000"}),
    ("dip_white", "Dip to White", "basic", 20, "dip_colour", "dip", [], {"color": "#ffffff"}),
    ("wipe_right", "Wipe Right", "basic", 30, "wipe", "crossfade", *wipe(0)),
    ("wipe_left", "Wipe Left", "basic", 40, "wipe", "crossfade", *wipe(1)),
    ("wipe_down", "Wipe Down", "basic", 50, "wipe", "crossfade", *wipe(2)),
    ("wipe_up", "Wipe Up", "basic", 60, "wipe", "crossfade", *wipe(3)),
    ("push_left", "Push Left", "geometric", 10, "push", "crossfade", [], {"direction": 0}),
    ("slide_up", "Slide Up", "geometric", 20, "slide", "crossfade", [], {"direction": 3}),
    ("iris", "Iris", "geometric", 30, "iris", "crossfade", [param("softness", "Softness", 0, 0.5, 0.05)], {}),
    ("zoom_in", "Zoom In", "geometric", 40, "zoom_in", "crossfade", [param("strength", "Strength", 0, 3, 1)], {}),
    ("blur_through", "Blur Through", "liquid", 10, "blur_through", "crossfade", [param("radius", "Blur", 0, 12, 6)], {}),
    ("ripple", "Ripple", "liquid", 20, "ripple", "crossfade",
     [param("amplitude", "Amplitude", 0, 0.1, 0.03), param("waves", "Waves", 1, 12, 3)], {}),
    ("spin", "Spin", "liquid", 30, "spin", "crossfade", [param("turns", "Turns", 0, 3, 1)], {}),
    ("glitch_cut", "Glitch Cut", "glitch", 10, "glitch_cut", "crossfade", [param("amount", "Amount", 0, 1, 0.7)], {}),
    ("pixelate", "Pixelate", "glitch", 20, "pixelate", "crossfade", [param("maxBlock", "Block size", 2, 64, 24)], {}),
    ("film_burn", "Film Burn", "cinematic", 10, "film_burn", "crossfade", [param("heat", "Heat", 0, 1.5, 1)], {}),
]

# Audio effects, one per built-in chain: processor, name, category, order, icon, parameters, pre-roll.
# The pre-roll (ms) is the sound the mixer runs through the effect before the point playback starts
# from: long enough for what the effect carries over (a filter's settling, a delay line, an echo's
# repeats at the default delay, a gate's release, a leveler's slow envelope) to be heard after a seek as
# the export has it.
AUDIO_EFFECTS = [
    ("eq3", "Three-Band EQ", "voice", 10, "sliders-horizontal",
     [param("low", "Low (dB)", -24, 24, 6), param("mid", "Mid (dB)", -24, 24, -2), param("high", "High (dB)", -24, 24, 4)], 50),
    ("compressor", "Compressor", "voice", 20, "gauge",
     [param("threshold", "Threshold (dB)", -60, 0, -24), param("ratio", "Ratio", 1, 20, 4),
      param("attack", "Attack (ms)", 0.1, 100, 5), param("release", "Release (ms)", 10, 1000, 120),
      param("makeup", "Make-up gain", 1, 4, 1.5)], 50),
    ("limiter", "Limiter", "voice", 30, "gauge",
     [param("drive", "Drive", 1, 10, 3), param("ceiling", "Ceiling", 0.1, 1, 0.7)], 20),
    ("gate", "Noise Gate", "voice", 40, "volume-x",
     [param("threshold", "Threshold", 0, 0.5, 0.1), param("ratio", "Ratio", 1, 20, 10),
      param("attack", "Attack (ms)", 0.1, 100, 1), param("release", "Release (ms)", 10, 1000, 100)], 500),
    ("deesser", "De-esser", "voice", 50, "audio-lines",
     [param("intensity", "Intensity", 0, 1, 0.8), param("amount", "Amount", 0, 1, 0.7), param("frequency", "Frequency", 0, 1, 0.5)], 20),
    ("leveler", "Leveler", "voice", 60, "equal",
     [param("strength", "Largest boost", 1, 50, 10), param("peak", "Target peak", 0.05, 1, 0.9)], 1500),
    ("pitch", "Pitch Shift", "voice", 70, "music", [param("pitch", "Pitch", 0.25, 4, 1.5)], 0),
    ("darklord", "Dark Lord", "voice", 80, "moon",
     [param("pitch", "Pitch", 0.25, 1, 0.7), param("echo_delay", "Echo delay (ms)", 1, 1000, 60),
      param("echo_decay", "Echo decay", 0, 1, 0.3), param("grit", "Grit", 0, 1, 0.3)], 1000),
    ("bandlimit", "Telephone", "transmission", 10, "phone",
     [param("low_cut", "Low cut (Hz)", 20, 2000, 300), param("high_cut", "High cut (Hz)", 1000, 16000, 3400)], 50),
    ("walkie", "Walkie-Talkie", "transmission", 20, "radio-receiver",
     [param("low_cut", "Low cut (Hz)", 20, 2000, 400), param("high_cut", "High cut (Hz)", 1000, 16000, 3000),
      param("grit", "Grit", 0, 1, 0.4)], 50),
    ("megaphone", "Megaphone", "transmission", 30, "megaphone",
     [param("center", "Centre (Hz)", 200, 5000, 1500), param("width", "Width (Hz)", 100, 4000, 1000),
      param("grit", "Grit", 0, 1, 0.3)], 50),
    ("tape", "Tape Squash", "texture", 10, "cassette-tape",
     [param("threshold", "Threshold", 0, 1, 0.2), param("ratio", "Ratio", 1, 20, 6),
      param("attack", "Attack (ms)", 0.1, 100, 10), param("release", "Release (ms)", 10, 1000, 200)], 50),
    ("bitcrush", "Bit Crusher", "texture", 20, "binary",
     [param("bits", "Bits", 1, 24, 6), param("samples", "Sample reduction", 1, 50, 4), param("mix", "Mix", 0, 1, 1)], 0),
    ("bitcrush_log", "Lo-fi Crusher", "texture", 30, "binary",
     [param("bits", "Bits", 1, 24, 5), param("samples", "Sample reduction", 1, 50, 2), param("mix", "Mix", 0, 1, 1)], 0),
    ("vinyl", "Vinyl", "texture", 40, "disc-3",
     [param("highpass", "Low cut (Hz)", 20, 1000, 200), param("lowpass", "High cut (Hz)", 1000, 16000, 6000),
      param("wobble", "Wobble (Hz)", 0.1, 10, 0.8), param("flutter", "Flutter", 0, 1, 0.3)], 50),
    ("crystalizer", "Crystalizer", "texture", 50, "gem",
     [param("intensity", "Intensity", 0, 10, 2), param("colors", "Levels", 2, 256, 32)], 0),
    ("tremolo", "Tremolo", "texture", 60, "activity",
     [param("rate", "Rate (Hz)", 0.1, 20, 5), param("depth", "Depth", 0, 1, 0.7)], 0),
    ("vibrato", "Vibrato", "texture", 70, "audio-waveform",
     [param("rate", "Rate (Hz)", 0.1, 20, 5), param("depth", "Depth", 0, 1, 0.5)], 50),
    ("muffled", "Muffled", "space", 10, "door-closed",
     [param("cutoff", "Cut-off (Hz)", 100, 4000, 800), param("gain", "Gain", 0, 2, 1)], 50),
    ("underwater", "Underwater", "space", 20, "droplets",
     [param("cutoff", "Cut-off (Hz)", 100, 2000, 500), param("wet", "Level", 0, 1, 0.6), param("motion", "Motion (Hz)", 0.1, 5, 0.5)], 200),
    ("echo", "Echo", "space", 30, "repeat",
     [param("delay", "Delay (ms)", 1, 1000, 250), param("decay", "Decay", 0, 1, 0.4),
      param("in_gain", "Input gain", 0, 1, 0.8), param("out_gain", "Output gain", 0, 1, 0.9)], 2000),
    ("chorus", "Chorus", "space", 40, "orbit",
     [param("in_gain", "Input gain", 0, 1, 1), param("out_gain", "Output gain", 0, 1, 1),
      param("delay", "Delay (ms)", 1, 99, 40), param("decay", "Mix", 0, 1, 0.5),
      param("speed", "Speed (Hz)", 0.01, 10, 0.5), param("depth", "Depth (ms)", 0, 10, 3)], 200),
    ("flanger", "Flanger", "space", 50, "orbit",
     [param("speed", "Speed (Hz)", 0.01, 20, 0.5), param("delay", "Delay (ms)", 0, 50, 2),
      param("depth", "Depth (ms)", 0, 50, 3), param("regen", "Feedback (%)", -95, 95, 40),
      param("mix", "Mix (%)", 0, 100, 70), param("phase", "Phase (degrees)", 0, 180, 90),
      switch("invert", "Invert right", 0)], 500),
    ("phaser", "Phaser", "space", 60, "orbit",
     [param("in_gain", "Input gain", 0, 1, 1), param("out_gain", "Output gain", 0, 1, 1),
      param("delay", "Depth", 0, 5, 3), param("decay", "Feedback", 0, 0.95, 0.5), param("speed", "Speed (Hz)", 0.01, 10, 0.5)], 200),
    ("autopan", "Auto Pan", "space", 70, "headphones",
     [param("rate", "Rate (Hz)", 0.01, 20, 1), param("amount", "Amount", 0, 1, 0.8),
      param("level_in", "Input level", 0, 2, 1), param("level_out", "Output level", 0, 2, 1)], 0),
    ("stereowiden", "Stereo Widener", "space", 80, "unfold-horizontal",
     [param("delay", "Delay (ms)", 1, 100, 20), param("feedback", "Feedback", 0, 0.9, 0.3),
      param("crossfeed", "Cross-feed", 0, 0.8, 0.3), param("drymix", "Dry mix", 0, 1, 0.8)], 1000),
]

TEMPLATES = [
    {"id": "beat_zoom_pulse", "displayName": "Beat Zoom Pulse", "category": "hype", "order": 10, "sync": "beat",
     "layers": [{"effectId": "zoom_blur", "params": {"strength": 0.0, "zoom": 1.0},
                 "pulse": {"param": "zoom", "rest": 1.0, "peak": 1.15, "decayMs": 220}}]},
    {"id": "beat_flash", "displayName": "Flash on Every Beat", "category": "hype", "order": 20, "sync": "beat",
     "layers": [{"effectId": "flash", "params": {"amount": 0.0, "rate": 0},
                 "pulse": {"param": "amount", "rest": 0.0, "peak": 0.9, "decayMs": 160}}]},
    {"id": "bar_shake", "displayName": "Shake on Bars", "category": "chaos", "order": 10, "sync": "bar",
     "layers": [{"effectId": "shake", "params": {"amount": 0.0, "speed": 24},
                 "pulse": {"param": "amount", "rest": 0.0, "peak": 0.8, "decayMs": 450}},
                {"effectId": "rgb_split", "params": {"amount": 0.0},
                 "pulse": {"param": "amount", "rest": 0.0, "peak": 2.5, "decayMs": 300}}]},
    {"id": "onset_glow", "displayName": "Glow on Hits", "category": "dreamy", "order": 10, "sync": "onset",
     "layers": [{"effectId": "soft_glow", "params": {"radius": 4},
                 "pulse": {"param": "intensity", "rest": 0.15, "peak": 1.4, "decayMs": 350}},
                {"effectId": "vignette", "params": {"amount": 0.4}}]},
    {"id": "beat_speed_ramp", "displayName": "Speed Ramp to the Beat", "category": "cinematic", "order": 10,
     "sync": "beat", "speedPulse": {"rest": 1.0, "peak": 0.4, "decayMs": 600},
     "layers": [{"effectId": "teal_orange", "params": {"amount": 0.6}},
                {"effectId": "zoom_blur", "params": {"strength": 0.0, "zoom": 1.0},
                 "pulse": {"param": "strength", "rest": 0.0, "peak": 0.6, "decayMs": 400}}]},
    {"id": "clone_trio", "displayName": "Clone Trio", "category": "clone", "order": 10, "sync": "beat",
     "requiresSegmentation": True,
     "clones": {"count": 2, "opacity": [0.7, 0.4], "scale": [0.8, 0.6]},
     "tracks": [{"role": "foreground", "layers": [{"effectId": "soft_glow", "params": {"radius": 3},
                                                   "pulse": {"param": "intensity", "rest": 0.2, "peak": 1.0, "decayMs": 250}}]},
                {"role": "clone", "opacity": 0.8, "layers": [{"effectId": "rgb_split", "params": {"amount": 1.5}}]},
                {"role": "background", "layers": [{"effectId": "teal_orange", "params": {"amount": 0.7}},
                                                  {"effectId": "vignette", "params": {"amount": 0.5}}]}]},
]


# Category order of each kind: a package's "order" is its category's place times 100 plus its own
# order, so that the browsers list the categories in this order.
CATEGORY_ORDER = {
    "effects": ["glitch", "retro", "dreamy", "impact"],
    "transitions": ["basic", "geometric", "liquid", "glitch", "cinematic"],
    "audio-effects": ["voice", "transmission", "texture", "space"],
    "effect-templates": ["hype", "dreamy", "cinematic", "chaos", "clone"],
}


def ordered(kind, category, order):
    return (CATEGORY_ORDER[kind].index(category) + 1) * 100 + order


def write_json(path, value):
    with open(path, "w", encoding="utf-8") as out:
        json.dump(value, out, indent=2, ensure_ascii=False)
        out.write("\n")


def fresh_folder(path):
    if os.path.isdir(path):
        shutil.rmtree(path)
    os.makedirs(path)


def write_package(kind_folder, manifest_name, manifest, *shaders):
    """One package folder named after the manifest's id, with its shaders: (file name, source) each."""
    folder = os.path.join(kind_folder, manifest["id"])
    os.makedirs(folder)
    for file_name, source in shaders:
        with open(os.path.join(folder, file_name), "w", encoding="utf-8") as out:
            out.write(source)
    write_json(os.path.join(folder, manifest_name), manifest)


def gpu_pipeline(shader, transition):
    inputs = ([{"type": "source_texture", "index": 0}, {"type": "source_texture", "index": 1}]
              if transition else [{"type": "source_texture", "index": 0}])
    return {"passes": [{"fragmentShader": shader, "inputs": inputs, "output": {"type": "canvas"}}]}


def main(root):
    effects = os.path.join(root, "effects")
    fresh_folder(effects)
    for effect_id, name, category, order, params in GPU_EFFECTS:
        write_package(effects, "effect.json",
                      {"backend": "gpu", "id": effect_id, "displayName": name, "category": category,
                       "order": ordered("effects", category, order), "parameters": params, "pipeline": gpu_pipeline("effect.frag", False)},
                      ("effect.frag", EFFECT_PRELUDE + HELPERS + EFFECTS[effect_id]))
    effect_id, name, category, order, params = BLUR_EFFECT
    files = list(BLUR_PASSES)
    write_package(effects, "effect.json",
                  {"backend": "gpu", "id": effect_id, "displayName": name, "category": category,
                   "order": ordered("effects", category, order), "parameters": params,
                   "pipeline": {"intermediateBuffers": [{"id": "across", "scale": 1.0}],
                                "passes": [{"fragmentShader": files[0], "inputs": [{"type": "source_texture", "index": 0}],
                                            "output": {"type": "buffer", "id": "across"}},
                                           {"fragmentShader": files[1], "inputs": [{"type": "buffer", "id": "across"}],
                                            "output": {"type": "canvas"}}]}},
                  *[(f, EFFECT_PRELUDE + BLUR_PASSES[f]) for f in files])
    for effect_id, name, category, order, members in LIBAV_EFFECTS:
        write_package(effects, "effect.json",
                      {"backend": "libav", "id": effect_id, "displayName": name, "category": category,
                       "order": ordered("effects", category, order), **members})

    transitions = os.path.join(root, "transitions")
    fresh_folder(transitions)
    for tid, name, category, order, shader, curve, params, fixed in TRANSITION_LIST:
        manifest = {"id": tid, "displayName": name, "category": category,
                    "order": ordered("transitions", category, order), "audioCurve": curve, "parameters": params}
        if fixed:
            manifest["fixedParams"] = fixed
        manifest["pipeline"] = gpu_pipeline("transition.frag", True)
        write_package(transitions, "transition.json", manifest,
                      ("transition.frag", TRANSITION_PRELUDE + HELPERS + TRANSITIONS[shader]))

    audio = os.path.join(root, "audio-effects")
    fresh_folder(audio)
    for processor, name, category, order, icon, params, preroll in AUDIO_EFFECTS:
        write_package(audio, "audio-effect.json",
                      {"backend": "juce", "id": processor, "displayName": name, "category": category,
                       "order": ordered("audio-effects", category, order), "processor": processor, "prerollMs": preroll, "icon": icon, "parameters": params})

    templates = os.path.join(root, "effect-templates")
    fresh_folder(templates)
    for manifest in TEMPLATES:
        write_package(templates, "template.json",
                      {**manifest, "order": ordered("effect-templates", manifest["category"], manifest["order"])})


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "resources", "content"))
