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
uniform float size;
uniform float u_renderScale;
void main()
{
    vec4 c = texture(u_currentTexture, v_texCoord);
    float cellSize = max(size, 1.0) * u_renderScale;
    vec2 cell = floor(v_texCoord * u_resolution / cellSize);
    // A pixel larger than a grain holds the mean of several, which varies less.
    float grain = (hash12(cell + floor(u_time * 24.0) * 17.0) - 0.5) * min(cellSize, 1.0);
    c.rgb = clamp(c.rgb + grain * amount * 0.5, 0.0, 1.0);
    fragColor = c;
}
