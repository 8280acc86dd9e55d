// The bridge of a container ship: front windows onto the foredeck and the
// sea, the main console with radar and chart displays, the steering stand
// with its wheel, and the pilot chairs.
// View 1 looks straight ahead from the back of the bridge (level 1 picture);
// view 2 looks across from the starboard side (level 3 picture).
// Render with Declare=View=1 or Declare=View=2.
#version 3.7;
global_settings { assumed_gamma 1.0 max_trace_level 5 ambient_light rgb 1 }

#include "colors.inc"

#ifndef (View) #declare View = 1; #end

#if (View = 1)
  camera {
    location <0.3, 1.85, 4.6>
    look_at  <0.3, 1.62, 10>
    angle 66
    right x * image_width / image_height
  }
#else
  camera {
    location <4.4, 1.8, 4.4>
    look_at  <-0.8, 1.35, 9.6>
    angle 62
    right x * image_width / image_height
  }
#end

// ------------------------------------------------------------ outside
light_source { <-4000, 6000, 9000> color rgb <1.0, 0.97, 0.9> * 1.25 }

sky_sphere {
  pigment {
    gradient y
    color_map {
      [0.00 color rgb <0.70, 0.78, 0.86>]
      [0.06 color rgb <0.50, 0.66, 0.85>]
      [0.30 color rgb <0.22, 0.42, 0.72>]
      [1.00 color rgb <0.10, 0.25, 0.55>]
    }
  }
  pigment {
    wrinkles
    turbulence 0.5
    color_map {
      [0.00 color rgbt <1, 1, 1, 1>]
      [0.50 color rgbt <1, 1, 1, 1>]
      [0.62 color rgbt <0.95, 0.96, 0.98, 0.4>]
      [1.00 color rgbt <1, 1, 1, 0.1>]
    }
    scale <0.4, 0.05, 0.2>
  }
}

// Sea, 28 m below the bridge deck.
plane {
  y, -28
  texture {
    pigment { color rgb <0.02, 0.14, 0.32> }
    normal { bumps 0.5 scale <30, 1, 8> }
    finish { ambient 0 diffuse 0.8 specular 0.5 roughness 0.01 reflection { 0.0, 0.10 fresnel on } }
  }
  interior { ior 1.33 }
}

// Foredeck of our own ship with its container bays, ahead of the bridge.
#declare BoxColours = array[6] {
  <0.62, 0.12, 0.09>, <0.12, 0.28, 0.52>, <0.70, 0.52, 0.12>,
  <0.16, 0.42, 0.24>, <0.58, 0.58, 0.58>, <0.75, 0.32, 0.08>
}
#declare Seed = seed(11);
union {
  // Hull and deck.
  prism {
    linear_sweep linear_spline -20, -11, 8,
    <-16, 8>, <16, 8>, <16, 120>, <13, 150>, <0, 168>, <-13, 150>, <-16, 120>, <-16, 8>
    pigment { color rgb <0.42, 0.10, 0.08> }
  }
  box { <-16.2, -11, 8>, <16.2, -10.2, 150> pigment { color rgb <0.35, 0.38, 0.36> } }
  // Forecastle with its mast.
  prism {
    linear_sweep linear_spline -11, -8.5, 6,
    <-13, 140>, <13, 140>, <13, 150>, <0, 168>, <-13, 150>, <-13, 140>
    pigment { color rgb <0.85, 0.85, 0.82> }
  }
  cylinder { <0, -8.5, 150>, <0, 4, 150>, 0.35 pigment { color rgb <0.9, 0.85, 0.3> } }
  box { <-2, 0, 149.8>, <2, 0.3, 150.2> pigment { color rgb <0.9, 0.85, 0.3> } }
  #declare Bay = 0;
  #while (Bay < 12)
    #declare Z0 = 16 + Bay * 10.4;
    #declare Tiers = 3 + int(rand(Seed) * 2.5);
    #if (Bay > 9) #declare Tiers = 2; #end
    #declare Row = 0;
    #while (Row < 12)
      #declare X0 = -15 + Row * 2.5;
      #declare Tier = 0;
      #while (Tier < Tiers)
        box {
          <X0, -10.2 + Tier * 2.6, Z0>, <X0 + 2.4, -10.2 + Tier * 2.6 + 2.5, Z0 + 10>
          pigment { color rgb BoxColours[int(rand(Seed) * 5.99)] }
          normal { gradient z 0.5 scale 0.3 }
          finish { diffuse 0.75 }
        }
        #declare Tier = Tier + 1;
      #end
      #declare Row = Row + 1;
    #end
    #declare Bay = Bay + 1;
  #end
  translate y * -8
}

// ------------------------------------------------------------ the room
// Floor y = 0, ceiling y = 2.9; front bulkhead with windows at z = 10.
#declare Paint = texture { pigment { color rgb <0.80, 0.80, 0.76> } finish { ambient 0.12 diffuse 0.75 } }
#declare DarkPaint = texture { pigment { color rgb <0.20, 0.22, 0.24> } finish { ambient 0.08 diffuse 0.7 specular 0.2 } }
#declare Frame = texture { pigment { color rgb <0.10, 0.11, 0.12> } finish { ambient 0.05 diffuse 0.6 specular 0.3 } }

// Floor: dark grey linoleum.
box { <-13, -0.1, -6>, <13, 0, 10.6> texture { pigment { color rgb <0.18, 0.19, 0.20> } finish { ambient 0.1 diffuse 0.6 specular 0.1 } } }

// Ceiling with recessed lights.
union {
  box { <-20, 2.9, -8>, <20, 3.0, 10.6>
    texture { Paint }
    // Seams of the ceiling panels.
    texture { pigment { gradient x color_map { [0 color rgbt 1] [0.97 color rgbt 1] [0.97 color rgb 0.35] [1 color rgb 0.35] } scale 1.2 } finish { ambient 0.1 } }
    texture { pigment { gradient z color_map { [0 color rgbt 1] [0.97 color rgbt 1] [0.97 color rgb 0.35] [1 color rgb 0.35] } scale 0.6 } finish { ambient 0.1 } }
  }
  #declare I = -3;
  #while (I <= 3)
    box { <I * 2.4 - 0.5, 2.89, 3.5>, <I * 2.4 + 0.5, 2.9, 4.2> pigment { color rgb 1 } finish { ambient 1 diffuse 0 emission 0.8 } }
    box { <I * 2.4 - 0.5, 2.89, -1.5>, <I * 2.4 + 0.5, 2.9, -0.8> pigment { color rgb 1 } finish { ambient 1 diffuse 0 emission 0.8 } }
    box { <I * 2.4 - 0.5, 2.89, 7.4>, <I * 2.4 + 0.5, 2.9, 8.0> pigment { color rgb 1 } finish { ambient 1 diffuse 0 emission 0.8 } }
    #declare I = I + 1;
  #end
}

// Front bulkhead: a solid part below and above the window band, with
// mullions between the panes. The panes lean outward at the top.
#declare WinLow = 1.0;
#declare WinHigh = 2.55;
#declare Lean = 0.25;
union {
  box { <-20, 0, 10>, <20, WinLow, 10.6> texture { Paint } }
  box { <-20, WinHigh, 10>, <20, 3.0, 10.6> texture { Paint } }
  #declare M = -7;
  #while (M <= 7)
    // Mullion, leaning outward.
    box { <-0.07, 0, -0.05>, <0.07, WinHigh - WinLow, 0.05>
      matrix <1, 0, 0, 0, 1, Lean / (WinHigh - WinLow), 0, 0, 1, 0, 0, 0>
      translate <M * 2.2, WinLow, 10.1>
      texture { Frame } }
    #declare M = M + 1;
  #end
  // Window sills and a head rail.
  box { <-20, WinLow - 0.05, 9.95>, <20, WinLow + 0.04, 10.35> texture { Frame } }
  box { <-20, WinHigh - 0.06, 10.25>, <20, WinHigh + 0.05, 10.5> texture { Frame } }
  // Side walls, with a window each.
  difference {
    box { <-13, 0, -8>, <-12.8, 3.0, 10.6> }
    box { <-13.1, WinLow, 0>, <-12.7, WinHigh, 8> }
    texture { Paint }
  }
  difference {
    box { <12.8, 0, -8>, <13, 3.0, 10.6> }
    box { <12.7, WinLow, 0>, <13.1, WinHigh, 8> }
    texture { Paint }
  }
  box { <-13, 0, -6>, <13, 3.0, -5.8> texture { Paint } }
}

// Sun screens rolled up above the windows.
#declare C = -6;
#while (C <= 6)
  cylinder { <C * 2.2 - 1.0, WinHigh - 0.12, 10.0>, <C * 2.2 + 1.0, WinHigh - 0.12, 10.0>, 0.06 texture { DarkPaint } }
  #declare C = C + 1;
#end

// Overhead displays hung in front of the window head: speed, heading, wind.
#declare Readout = texture {
  pigment {
    gradient x
    color_map {
      [0.00 color rgb <0.02, 0.03, 0.03>]
      [0.12 color rgb <0.02, 0.03, 0.03>]
      [0.12 color rgb <0.95, 0.55, 0.10>]
      [0.30 color rgb <0.95, 0.55, 0.10>]
      [0.30 color rgb <0.02, 0.03, 0.03>]
      [0.40 color rgb <0.02, 0.03, 0.03>]
      [0.40 color rgb <0.95, 0.55, 0.10>]
      [0.60 color rgb <0.95, 0.55, 0.10>]
      [0.60 color rgb <0.02, 0.03, 0.03>]
      [1.00 color rgb <0.02, 0.03, 0.03>]
    }
    scale 0.6
  }
  finish { ambient 0.6 diffuse 0 emission 0.6 }
}
#declare O = -2;
#while (O <= 2)
  union {
    box { <-0.38, -0.18, -0.06>, <0.38, 0.18, 0.06> texture { DarkPaint } }
    box { <-0.33, -0.1, -0.07>, <0.33, 0.1, -0.06> texture { Readout } }
    cylinder { <0, 0.18, 0>, <0, 0.5, 0>, 0.03 texture { DarkPaint } }
    scale 0.7
    translate <O * 0.8, 2.62, 9.6>
  }
  #declare O = O + 1;
#end

// ------------------------------------------------------------ console
// The console runs along the front, with a sloping desk top and screens
// standing on it.
#declare ConsoleBody = union {
  box { <-0.5, 0, 0>, <0.5, 0.72, 0.85> }
  // Sloping desk: rises towards the windows.
  box { <-0.5, 0, 0>, <0.5, 0.06, 0.65> rotate x * -14 translate <0, 0.72, 0.0> }
  box { <-0.5, 0.72, 0.62>, <0.5, 0.92, 0.85> }
}

// Radar: a round plan display with range rings, heading line and echoes.
#declare RadarFace = union {
  disc { <0, 0, 0>, -z, 0.24
    texture {
      pigment {
        radial frequency 1
        color_map {
          [0.00 color rgb <0.00, 0.05, 0.02>]
          [0.80 color rgb <0.00, 0.08, 0.03>]
          [0.97 color rgb <0.05, 0.40, 0.12>]
          [1.00 color rgb <0.40, 1.00, 0.50>]
        }
        rotate x * -90 rotate z * 40
      }
      finish { ambient 1 diffuse 0 emission 1 }
    }
    texture {
      pigment {
        onion
        color_map {
          [0.00 color rgbt <0, 0, 0, 1>]
          [0.88 color rgbt <0, 0, 0, 1>]
          [0.90 color rgb <0.15, 0.65, 0.25>]
          [0.94 color rgb <0.15, 0.65, 0.25>]
          [0.96 color rgbt <0, 0, 0, 1>]
          [1.00 color rgbt <0, 0, 0, 1>]
        }
        scale 0.06
      }
      finish { ambient 1 diffuse 0 emission 1 }
    }
  }
  // Heading line and a few echoes.
  box { <-0.003, 0, -0.002>, <0.003, 0.24, -0.001> pigment { color rgb <0.6, 1, 0.6> } finish { emission 1 } }
  sphere { <0.08, 0.11, -0.002>, 0.008 pigment { color rgb <1, 0.9, 0.2> } finish { emission 1 } }
  sphere { <-0.12, 0.05, -0.002>, 0.007 pigment { color rgb <1, 0.9, 0.2> } finish { emission 1 } }
  sphere { <0.05, -0.15, -0.002>, 0.006 pigment { color rgb <1, 0.9, 0.2> } finish { emission 1 } }
  sphere { <-0.05, 0.18, -0.002>, 0.006 pigment { color rgb <1, 0.9, 0.2> } finish { emission 1 } }
  box { <-0.22, -0.21, -0.003>, <-0.12, -0.19, -0.002> pigment { color rgb <0.3, 0.9, 0.4> } finish { emission 1 } }
}
#declare Radar = union {
  box { <-0.33, -0.30, 0>, <0.33, 0.30, 0.12> texture { Frame } }
  object { RadarFace translate <-0.03, 0, -0.001> }
  // Soft keys to the right of the display.
  #declare K = 0;
  #while (K < 5)
    box { <0.24, -0.2 + K * 0.09, -0.01>, <0.30, -0.15 + K * 0.09, 0> pigment { color rgb <0.35, 0.38, 0.40> } finish { ambient 0.3 } }
    #declare K = K + 1;
  #end
}

// Electronic chart: sea blue, tan land, depth contours and a red route.
#declare ChartFace = texture {
  pigment {
    bozo
    turbulence 0.6
    color_map {
      [0.00 color rgb <0.18, 0.40, 0.75>]
      [0.45 color rgb <0.35, 0.60, 0.88>]
      [0.52 color rgb <0.70, 0.85, 0.97>]
      [0.56 color rgb <0.86, 0.74, 0.40>]
      [1.00 color rgb <0.70, 0.58, 0.30>]
    }
    scale 0.12
  }
  finish { ambient 0.9 diffuse 0 emission 0.9 }
}
#declare Chart = union {
  box { <-0.42, -0.28, 0>, <0.42, 0.28, 0.08> texture { Frame } }
  box { <-0.38, -0.24, -0.005>, <0.38, 0.24, 0.0> texture { ChartFace } }
  cylinder { <-0.30, -0.18, -0.008>, <0.05, 0.02, -0.008>, 0.006 pigment { color rgb <0.9, 0.1, 0.1> } finish { emission 1 } }
  cylinder { <0.05, 0.02, -0.008>, <0.30, 0.16, -0.008>, 0.006 pigment { color rgb <0.9, 0.1, 0.1> } finish { emission 1 } }
  // Own ship symbol.
  sphere { <0.05, 0.02, -0.01>, 0.012 pigment { color rgb <0.1, 0.1, 0.1> } }
}

// Conning display: dark blue with bars and figures.
#declare Conning = union {
  box { <-0.30, -0.22, 0>, <0.30, 0.22, 0.08> texture { Frame } }
  box { <-0.27, -0.19, -0.005>, <0.27, 0.19, 0.0>
    pigment {
      gradient y
      color_map {
        [0.0 color rgb <0.05, 0.10, 0.30>]
        [0.2 color rgb <0.05, 0.10, 0.30>]
        [0.2 color rgb <0.10, 0.75, 0.85>]
        [0.3 color rgb <0.10, 0.75, 0.85>]
        [0.3 color rgb <0.05, 0.10, 0.30>]
        [1.0 color rgb <0.05, 0.10, 0.30>]
      }
      scale 0.12
    }
    finish { ambient 0.9 diffuse 0 emission 0.9 }
  }
}

// A panel of push buttons and lamps laid into the desk.
#declare ButtonSeed = seed(3);
#declare Buttons = union {
  #declare R = 0;
  #while (R < 3)
    #declare Q = 0;
    #while (Q < 8)
      #declare Pick = rand(ButtonSeed);
      box { <-0.38 + Q * 0.1, 0, 0.08 + R * 0.1>, <-0.32 + Q * 0.1, 0.02, 0.14 + R * 0.1>
        #if (Pick < 0.25)
          pigment { color rgb <0.1, 0.9, 0.2> } finish { emission 0.8 }
        #elseif (Pick < 0.4)
          pigment { color rgb <1.0, 0.6, 0.1> } finish { emission 0.8 }
        #elseif (Pick < 0.5)
          pigment { color rgb <0.9, 0.1, 0.1> } finish { emission 0.8 }
        #else
          pigment { color rgb <0.6, 0.62, 0.62> } finish { ambient 0.2 specular 0.4 }
        #end
      }
      #declare Q = Q + 1;
    #end
    #declare R = R + 1;
  #end
}

// One console section, one metre wide, with its display.
#macro Section(Display, Xc)
  union {
    object { ConsoleBody texture { DarkPaint } }
    object { Buttons rotate x * -14 translate <0, 0.78, 0> }
    object { Display rotate x * -16 translate <0, 1.2, 0.78> }
    translate <Xc, 0, 8.7>
  }
#end

Section(Chart, -2.85)
Section(Radar, -1.8)
Section(Conning, -0.75)
Section(Radar, 0.3)
Section(Chart, 1.35)
Section(Conning, 2.4)
Section(Radar, 3.45)
// Plain desk sections out to the wings.
#declare S = 4.5;
#while (S < 12.5)
  union {
    object { ConsoleBody texture { DarkPaint } }
    object { Buttons rotate x * -14 translate <0, 0.78, 0> }
    translate <S, 0, 8.7>
  }
  union {
    object { ConsoleBody texture { DarkPaint } }
    translate <-S + 0.6, 0, 8.7>
  }
  #declare S = S + 1.05;
#end

// ------------------------------------------------------------ steering stand
#declare Chrome = texture { pigment { color rgb <0.75, 0.76, 0.78> } finish { ambient 0.15 diffuse 0.4 specular 0.9 roughness 0.01 reflection 0.35 metallic } }
#declare WheelWood = texture { pigment { color rgb <0.45, 0.22, 0.08> } finish { ambient 0.15 diffuse 0.7 specular 0.5 roughness 0.02 } }

#declare Wheel = union {
  torus { 0.34, 0.028 rotate x * 90 texture { WheelWood } }
  #declare Sp = 0;
  #while (Sp < 8)
    union {
      cylinder { <0, 0, 0>, <0, 0.44, 0>, 0.014 texture { Chrome } }
      // Handle beyond the rim.
      cylinder { <0, 0.36, 0>, <0, 0.46, 0>, 0.022 texture { WheelWood } }
      sphere { <0, 0.46, 0>, 0.026 texture { WheelWood } }
      rotate z * (Sp * 45)
    }
    #declare Sp = Sp + 1;
  #end
  cylinder { <0, 0, -0.05>, <0, 0, 0.08>, 0.07 texture { Chrome } }
}

#declare SteeringStand = union {
  box { <-0.35, 0, -0.30>, <0.35, 1.05, 0.30> texture { DarkPaint } }
  box { <-0.35, 0, 0>, <0.35, 0.06, 0.45> rotate x * -20 translate <0, 1.05, -0.30> texture { DarkPaint } }
  // Rudder angle indicator on top.
  union {
    box { <-0.2, 0, -0.02>, <0.2, 0.18, 0.02> texture { Frame } }
    box { <-0.17, 0.02, -0.025>, <0.17, 0.16, -0.02>
      pigment { gradient x color_map { [0 color rgb <0.9, 0.1, 0.1>] [0.5 color rgb <0.9, 0.9, 0.9>] [0.5 color rgb <0.1, 0.8, 0.2>] [1 color rgb <0.1, 0.8, 0.2>] } scale 0.34 translate x * -0.17 }
      finish { ambient 0.7 emission 0.7 } }
    translate <0, 1.18, 0.1>
  }
  object { Wheel translate <0, 1.1, -0.42> }
}
object { SteeringStand translate <-0.95, 0, 7.6> }

// ------------------------------------------------------------ pilot chairs
#declare Chair = union {
  cylinder { <0, 0, 0>, <0, 0.02, 0>, 0.35 texture { Chrome } }
  cylinder { <0, 0, 0>, <0, 0.75, 0>, 0.05 texture { Chrome } }
  box { <-0.32, 0.75, -0.3>, <0.32, 0.88, 0.3> }
  box { <-0.30, 0.88, -0.34>, <0.30, 1.55, -0.22> }
  box { <-0.36, 0.95, -0.28>, <-0.30, 1.02, 0.25> }
  box { <0.30, 0.95, -0.28>, <0.36, 1.02, 0.25> }
  texture { pigment { color rgb <0.10, 0.10, 0.11> } finish { ambient 0.08 diffuse 0.6 specular 0.3 roughness 0.05 } }
}
object { Chair rotate y * 160 translate <-2.6, 0, 7.5> }
object { Chair rotate y * 200 translate <3.0, 0, 7.5> }

// Chart table at the back on the starboard side, with a lamp.
union {
  box { <0, 0, 0>, <1.8, 0.95, 1.0> texture { Paint } }
  box { <0, 0.95, 0>, <1.8, 1.0, 1.0> pigment { color rgb <0.9, 0.88, 0.8> } finish { ambient 0.2 } }
  translate <9, 0, -5.7>
}

// ------------------------------------------------------------ lights
light_source { <-2, 2.7, 4> color rgb 0.6 fade_distance 4 fade_power 2 }
light_source { <3, 2.7, 4> color rgb 0.6 fade_distance 4 fade_power 2 }
light_source { <0.5, 2.2, 3.5> color rgb 0.35 shadowless }
#if (View = 2)
  light_source { <6, 2.7, 3> color rgb 0.3 fade_distance 4 fade_power 2 }
#end
