#version 330 core
in vec2 v_texCoord;
uniform sampler2D u_currentTexture;
uniform vec2 u_resolution;
uniform float u_time;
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

uniform float amount;
uniform float noise;
uniform float u_renderScale;
void main()
{
    float y = v_texCoord.y;
    float band = fract(y * 1.5 - u_time * 0.25);
    float jitter = smoothstep(0.0, 0.08, band) * (1.0 - smoothstep(0.08, 0.2, band));
    float wobble = sin(y * 40.0 + u_time * 7.0) * 0.003;
    vec2 uv = vec2(v_texCoord.x + wobble * amount + jitter * amount * 0.05, y);
    vec4 c = vec4(texture(u_currentTexture, uv + vec2(0.004 * amount, 0.0)).r,
                  texture(u_currentTexture, uv).g,
                  texture(u_currentTexture, uv - vec2(0.004 * amount, 0.0)).b,
                  texture(u_currentTexture, v_texCoord).a);
    // Grain of one project pixel; a smaller pixel holds the mean of several, which varies less.
    float grain = (hash12(floor(v_texCoord * u_resolution / u_renderScale) + u_time * 60.0) - 0.5)
        * min(u_renderScale, 1.0);
    c.rgb += grain * noise * 0.3 + jitter * amount * 0.15;
    c.rgb = mix(c.rgb, vec3(luma(c.rgb)), 0.25 * amount);
    fragColor = vec4(clamp(c.rgb, 0.0, 1.0), c.a);
}
