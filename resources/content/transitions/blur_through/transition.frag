#version 330 core
in vec2 v_texCoord;
uniform sampler2D u_fromTexture;
uniform sampler2D u_toTexture;
uniform vec2 u_resolution;
uniform float u_progress;
out vec4 fragColor;

float hash12(vec2 p)
{
    vec3 q = fract(vec3(p.xyx) * 0.1031);
    q += dot(q, q.yzx + 33.33);
    return fract((q.x + q.y) * q.z);
}

float luma(vec3 c)
{
    return dot(c, vec3(0.2126, 0.7152, 0.0722));
}

uniform float radius;
uniform float u_renderScale;
void main()
{
    float p = u_progress;
    float amount = sin(p * 3.14159265) * radius * u_renderScale;
    vec2 stepUv = amount / u_resolution;
    vec4 a = vec4(0.0);
    vec4 b = vec4(0.0);
    for (int x = -2; x <= 2; ++x)
        for (int y = -2; y <= 2; ++y) {
            vec2 uv = v_texCoord + vec2(x, y) * stepUv;
            a += texture(u_fromTexture, uv);
            b += texture(u_toTexture, uv);
        }
    fragColor = mix(a, b, p) / 25.0;
}
