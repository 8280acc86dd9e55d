// The wheelhouse of a small vessel: a wooden spoked wheel at the dashboard,
// a compass, a small radar and a VHF set, and three front windows onto the
// foredeck and a calm sea with a coast on the horizon.
#version 3.7;
global_settings { assumed_gamma 1.0 max_trace_level 5 ambient_light rgb 1 }

#include "colors.inc"

camera {
  location <0.25, 1.58, -0.75>
  look_at  <-0.1, 1.22, 2.0>
  angle 70
  right x * image_width / image_height
}

// ------------------------------------------------------------ outside
light_source { <3000, 5000, 6000> color rgb <1.0, 0.96, 0.88> * 1.3 }

sky_sphere {
  pigment {
    gradient y
    color_map {
      [0.00 color rgb <0.78, 0.82, 0.86>]
      [0.05 color rgb <0.55, 0.68, 0.84>]
      [0.30 color rgb <0.25, 0.45, 0.75>]
      [1.00 color rgb <0.12, 0.28, 0.60>]
    }
  }
  pigment {
    bozo
    turbulence 0.6
    color_map {
      [0.00 color rgbt <1, 1, 1, 1>]
      [0.55 color rgbt <1, 1, 1, 1>]
      [0.70 color rgbt <0.97, 0.97, 0.98, 0.3>]
      [1.00 color rgbt <0.90, 0.90, 0.92, 0.0>]
    }
    scale <0.25, 0.06, 0.2>
  }
}

plane {
  y, -1.2
  texture {
    pigment { color rgb <0.03, 0.16, 0.26> }
    normal { bumps 0.45 scale <3, 1, 1.2> }
    finish { ambient 0 diffuse 0.8 specular 0.5 roughness 0.01 reflection { 0.0, 0.12 fresnel on } }
  }
  interior { ior 1.33 }
}

// A low coast far ahead.
union {
  sphere { <0, 0, 0>, 1 scale <900, 90, 200> translate <-1400, -1.2, 5200> }
  sphere { <0, 0, 0>, 1 scale <700, 140, 200> translate <-500, -1.2, 5600> }
  sphere { <0, 0, 0>, 1 scale <1200, 70, 200> translate <900, -1.2, 5400> }
  pigment { color rgb <0.42, 0.50, 0.52> }
  finish { ambient 0.25 diffuse 0.4 }
}

// Foredeck of the boat, ahead of the wheelhouse, whose floor lies lower.
#declare DeckWhite = texture { pigment { color rgb <0.88, 0.88, 0.85> } finish { ambient 0.1 diffuse 0.75 } }
union {
  prism {
    linear_sweep linear_spline -1.2, -0.05, 7,
    <-1.6, 2.0>, <1.6, 2.0>, <1.6, 5.0>, <1.1, 7.5>, <0, 9.0>, <-1.1, 7.5>, <-1.6, 5.0>
  }
  // Bulwark along the deck edge.
  prism {
    linear_sweep linear_spline -0.05, 0.30, 14,
    <-1.6, 2.0>, <-1.6, 5.0>, <-1.1, 7.5>, <0, 9.0>, <1.1, 7.5>, <1.6, 5.0>, <1.6, 2.0>,
    <1.52, 2.0>, <1.52, 5.0>, <1.03, 7.42>, <0, 8.85>, <-1.03, 7.42>, <-1.52, 5.0>, <-1.52, 2.0>
  }
  // Hatch, anchor winch and a bollard pair.
  box { <-0.5, -0.05, 3.4>, <0.5, 0.22, 4.4> }
  union {
    cylinder { <-0.3, 0.15, 6.8>, <0.3, 0.15, 6.8>, 0.12 }
    box { <-0.15, -0.05, 6.65>, <0.15, 0.12, 6.95> }
    pigment { color rgb <0.55, 0.12, 0.10> }
  }
  cylinder { <-1.1, -0.05, 5.6>, <-1.1, 0.18, 5.6>, 0.07 pigment { color rgb 0.15 } }
  cylinder { <1.1, -0.05, 5.6>, <1.1, 0.18, 5.6>, 0.07 pigment { color rgb 0.15 } }
  // Guard rail on stanchions.
  #declare St = 0;
  #while (St < 5)
    cylinder { <-1.45 + St * 0.18, 0.3, 2.4 + St * 1.2>, <-1.45 + St * 0.18, 0.85, 2.4 + St * 1.2>, 0.02 texture { DeckWhite } }
    cylinder { <1.45 - St * 0.18, 0.3, 2.4 + St * 1.2>, <1.45 - St * 0.18, 0.85, 2.4 + St * 1.2>, 0.02 texture { DeckWhite } }
    #declare St = St + 1;
  #end
  cylinder { <-1.45, 0.85, 2.4>, <-0.73, 0.85, 7.2>, 0.02 texture { DeckWhite } }
  cylinder { <1.45, 0.85, 2.4>, <0.73, 0.85, 7.2>, 0.02 texture { DeckWhite } }
  texture { DeckWhite }
  translate y * 0.35
}

// ------------------------------------------------------------ the wheelhouse
// Floor y = 0, ceiling y = 2.1, front wall at z = 2.0, sides at x = +-1.5.
#declare Wood = texture {
  pigment {
    wood
    turbulence 0.02
    color_map {
      [0.0 color rgb <0.42, 0.20, 0.07>]
      [0.5 color rgb <0.52, 0.27, 0.10>]
      [0.8 color rgb <0.36, 0.17, 0.06>]
      [1.0 color rgb <0.42, 0.20, 0.07>]
    }
    scale <0.05, 0.05, 1>
    rotate y * 90 rotate z * 3
  }
  finish { ambient 0.18 diffuse 0.7 specular 0.35 roughness 0.03 }
}
#declare DarkWood = texture {
  pigment { color rgb <0.22, 0.10, 0.04> }
  finish { ambient 0.15 diffuse 0.7 specular 0.4 roughness 0.02 }
}
#declare Planks = texture {
  pigment {
    gradient x
    color_map {
      [0.00 color rgb <0.30, 0.14, 0.05>]
      [0.04 color rgb <0.50, 0.27, 0.11>]
      [0.96 color rgb <0.55, 0.30, 0.12>]
      [1.00 color rgb <0.30, 0.14, 0.05>]
    }
    scale 0.12
  }
  finish { ambient 0.18 diffuse 0.7 specular 0.2 }
}
#declare Brass = texture { pigment { color rgb <0.80, 0.62, 0.25> } finish { ambient 0.15 diffuse 0.5 specular 0.9 roughness 0.01 reflection 0.25 metallic } }
#declare Black = texture { pigment { color rgb <0.06, 0.06, 0.07> } finish { ambient 0.08 diffuse 0.6 specular 0.4 roughness 0.03 } }

#declare WinLow = 1.02;
#declare WinHigh = 1.88;

union {
  // Floor.
  box { <-1.5, -0.05, -2>, <1.5, 0, 2.0> }
  // Ceiling of planks.
  box { <-1.5, 2.1, -2>, <1.5, 2.2, 2.1> texture { Planks } }
  // Front wall: below, above and between three windows.
  box { <-1.5, 0, 2.0>, <1.5, WinLow, 2.08> }
  box { <-1.5, WinHigh, 2.0>, <1.5, 2.1, 2.08> }
  box { <-1.5, WinLow, 2.0>, <-1.38, WinHigh, 2.08> }
  box { <-0.46, WinLow, 2.0>, <-0.34, WinHigh, 2.08> }
  box { <0.34, WinLow, 2.0>, <0.46, WinHigh, 2.08> }
  box { <1.38, WinLow, 2.0>, <1.5, WinHigh, 2.08> }
  // Side walls, each with a window.
  difference {
    box { <-1.58, 0, -2>, <-1.5, 2.1, 2.08> }
    box { <-1.6, WinLow, -0.2>, <-1.48, WinHigh, 1.4> }
  }
  difference {
    box { <1.5, 0, -2>, <1.58, 2.1, 2.08> }
    box { <1.48, WinLow, -0.2>, <1.6, WinHigh, 1.4> }
  }
  texture { Wood }
}

// Window frames, rounded at the corners by thin moulding.
#declare FrameRing = union {
  box { <-0.42, -0.02, -0.02>, <0.42, 0.03, 0.03> }
  box { <-0.42, 0.73, -0.02>, <0.42, 0.78, 0.03> }
  box { <-0.44, -0.02, -0.02>, <-0.39, 0.78, 0.03> }
  box { <0.39, -0.02, -0.02>, <0.44, 0.78, 0.03> }
  texture { DarkWood }
}
object { FrameRing translate <-0.92, WinLow - 0.01, 1.99> }
object { FrameRing translate <0, WinLow - 0.01, 1.99> }
object { FrameRing translate <0.92, WinLow - 0.01, 1.99> }

// Dashboard under the windows: a wooden desk with a sloping top.
union {
  box { <-1.5, 0, 1.35>, <1.5, 0.92, 2.0> texture { Wood } }
  box { <-1.5, -0.04, 0>, <1.5, 0.04, 0.7> rotate x * -12 translate <0, 0.95, 1.33> texture { DarkWood } }
  box { <-1.5, 0.92, 1.95>, <1.5, 1.02, 2.0> texture { Wood } }
  // Brass rail along the front edge.
  cylinder { <-1.45, 0.98, 1.3>, <1.45, 0.98, 1.3>, 0.015 texture { Brass } }
}

// Ship's wheel: eight spokes with turned handles.
#declare Wheel = union {
  torus { 0.36, 0.03 rotate x * 90 texture { Wood } }
  torus { 0.12, 0.025 rotate x * 90 texture { Wood } }
  #declare Sp = 0;
  #while (Sp < 8)
    union {
      cylinder { <0, 0, 0>, <0, 0.36, 0>, 0.018 }
      // Handle: a turned grip beyond the rim.
      cylinder { <0, 0.36, 0>, <0, 0.47, 0>, 0.022 }
      sphere { <0, 0.36, 0>, 0.03 scale <1, 0.6, 1> translate y * 0.03 }
      sphere { <0, 0.48, 0>, 0.028 }
      texture { Wood }
      rotate z * (Sp * 45 + 10)
    }
    #declare Sp = Sp + 1;
  #end
  cylinder { <0, 0, -0.06>, <0, 0, 0.10>, 0.06 texture { Brass } }
  cylinder { <0, 0, -0.07>, <0, 0, -0.06>, 0.04 texture { Brass } }
}
// Shaft from the dashboard.
cylinder { <-0.85, 0.82, 1.32>, <-0.85, 0.82, 1.05>, 0.035 texture { Brass } }
object { Wheel translate <-0.85, 0.82, 0.98> }

// Compass in its bowl on the dashboard, ahead of the wheel.
union {
  cylinder { <0, 0, 0>, <0, 0.07, 0>, 0.13 texture { Brass } }
  intersection {
    sphere { <0, 0.07, 0>, 0.12 }
    plane { -y, -0.07 }
    pigment { color rgbf <0.95, 0.97, 1.0, 0.85> }
    finish { specular 0.9 roughness 0.005 reflection 0.1 }
  }
  // The card inside.
  cylinder { <0, 0.085, 0>, <0, 0.09, 0>, 0.1
    pigment { radial frequency 16 color_map { [0 color rgb 0.95] [0.5 color rgb 0.95] [0.5 color rgb 0.1] [1 color rgb 0.1] } }
    finish { ambient 0.4 }
  }
  cylinder { <0, 0.09, 0>, <0, 0.095, 0>, 0.07 pigment { color rgb <0.95, 0.95, 0.9> } finish { ambient 0.4 } }
  translate <-0.85, 1.08, 1.6>
}

// Small radar display on the dashboard, right of the compass.
#declare RadarFace = union {
  disc { <0, 0, 0>, -z, 0.13
    texture {
      pigment {
        radial frequency 1
        color_map {
          [0.00 color rgb <0.00, 0.05, 0.02>]
          [0.80 color rgb <0.00, 0.08, 0.03>]
          [0.97 color rgb <0.05, 0.40, 0.12>]
          [1.00 color rgb <0.40, 1.00, 0.50>]
        }
        rotate x * -90 rotate z * 110
      }
      finish { ambient 1 diffuse 0 emission 1 }
    }
    texture {
      pigment {
        onion
        color_map {
          [0.00 color rgbt <0, 0, 0, 1>]
          [0.86 color rgbt <0, 0, 0, 1>]
          [0.88 color rgb <0.15, 0.65, 0.25>]
          [0.94 color rgb <0.15, 0.65, 0.25>]
          [0.96 color rgbt <0, 0, 0, 1>]
          [1.00 color rgbt <0, 0, 0, 1>]
        }
        scale 0.04
      }
      finish { ambient 1 diffuse 0 emission 1 }
    }
  }
  // The coast ahead shows as a band of echoes.
  box { <-0.10, 0.07, -0.002>, <0.06, 0.10, -0.001> pigment { color rgb <1, 0.85, 0.2> } finish { emission 1 } }
  sphere { <0.05, -0.04, -0.002>, 0.006 pigment { color rgb <1, 0.85, 0.2> } finish { emission 1 } }
}
union {
  box { <-0.19, -0.17, 0>, <0.19, 0.17, 0.22> texture { Black } }
  object { RadarFace translate <0, 0, -0.001> }
  // Hood over the screen.
  box { <-0.19, 0.17, -0.08>, <0.19, 0.19, 0.1> texture { Black } }
  rotate x * -10
  translate <0.15, 1.18, 1.62>
}

// Echo sounder / plotter on the right of the dashboard.
union {
  box { <-0.17, -0.13, 0>, <0.17, 0.13, 0.12> texture { Black } }
  box { <-0.14, -0.10, -0.002>, <0.14, 0.10, 0>
    pigment {
      gradient y
      color_map {
        [0.00 color rgb <0.55, 0.35, 0.10>]
        [0.30 color rgb <0.85, 0.55, 0.10>]
        [0.32 color rgb <0.90, 0.20, 0.10>]
        [0.40 color rgb <0.10, 0.20, 0.70>]
        [1.00 color rgb <0.05, 0.10, 0.45>]
      }
      warp { turbulence 0.3 }
      scale 0.2 translate y * -0.1
    }
    finish { ambient 0.9 diffuse 0 emission 0.9 }
  }
  rotate x * -10
  translate <0.68, 1.13, 1.62>
}

// Engine throttle and gear levers, right of the wheel.
union {
  box { <-0.08, 0, -0.1>, <0.08, 0.1, 0.1> texture { Black } }
  cylinder { <-0.03, 0.05, 0>, <-0.03, 0.30, -0.08>, 0.012 texture { Brass } }
  sphere { <-0.03, 0.31, -0.083>, 0.03 pigment { color rgb <0.8, 0.1, 0.05> } finish { specular 0.6 } }
  cylinder { <0.03, 0.05, 0>, <0.03, 0.28, 0.05>, 0.012 texture { Brass } }
  sphere { <0.03, 0.29, 0.055>, 0.03 texture { Black } }
  rotate x * -12
  translate <0.9, 0.98, 1.42>
}

// VHF radio set hanging from the ceiling, with its handset.
union {
  box { <-0.22, -0.07, -0.12>, <0.22, 0.07, 0.12> texture { Black } }
  box { <-0.15, -0.03, -0.125>, <0.02, 0.03, -0.12> pigment { color rgb <0.55, 0.85, 0.35> } finish { ambient 0.9 emission 0.9 } }
  #declare K = 0;
  #while (K < 3)
    cylinder { <0.06 + K * 0.05, 0, -0.12>, <0.06 + K * 0.05, 0, -0.14>, 0.015 pigment { color rgb 0.4 } }
    #declare K = K + 1;
  #end
  box { <-0.2, 0.07, -0.1>, <0.2, 0.1, 0.1> texture { Black } }
  // Handset on its hook.
  union {
    box { <-0.025, -0.1, -0.02>, <0.025, 0.1, 0.02> }
    sphere { <0, -0.1, -0.02>, 0.03 scale <1, 0.6, 1> }
    sphere { <0, 0.1, -0.02>, 0.03 scale <1, 0.6, 1> }
    texture { Black }
    translate <0.27, -0.05, -0.05>
  }
  translate <0.75, 1.96, 1.55>
}

// A brass clock and a barometer on the left wall.
union {
  cylinder { <0, 0, 0>, <0.04, 0, 0>, 0.11 texture { Brass } }
  cylinder { <0.04, 0, 0>, <0.045, 0, 0>, 0.09 pigment { color rgb <0.95, 0.93, 0.85> } finish { ambient 0.3 } }
  box { <0.046, -0.004, 0>, <0.048, 0.004, 0.07> pigment { color rgb 0.05 } }
  box { <0.046, 0, -0.003>, <0.048, 0.05, 0.003> pigment { color rgb 0.05 } }
  translate <-1.5, 1.62, 0.9>
}

// Skipper's seat behind the wheel, to the right.
union {
  cylinder { <0, 0, 0>, <0, 0.62, 0>, 0.04 texture { Brass } }
  cylinder { <0, 0.62, 0>, <0, 0.7, 0>, 0.22 }
  box { <-0.2, 0.7, -0.26>, <0.2, 1.15, -0.2> }
  pigment { color rgb <0.35, 0.08, 0.05> }
  finish { ambient 0.1 diffuse 0.6 specular 0.3 }
  translate <0.75, 0, 0.55>
}

// ------------------------------------------------------------ lights
light_source { <0.2, 2.0, 0.2> color rgb <1.0, 0.92, 0.8> * 0.45 fade_distance 1.6 fade_power 2 }
light_source { <0.3, 1.6, -1.0> color rgb 0.25 shadowless }
