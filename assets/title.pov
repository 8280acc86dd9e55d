// Title picture: a container ship under way at dusk.
// The upper part of the frame is a dark, calm evening sky: the title screen
// writes its large green lettering over it.
#version 3.7;
global_settings { assumed_gamma 1.0 max_trace_level 6 }

#include "colors.inc"

camera {
  location <170, 16, -215>
  look_at  <14, 33, 43>
  angle 41
  right x * image_width / image_height
}

// Low evening sun far to the right, lighting the ship's near side.
light_source { <6000, 700, -1200> color rgb <1.0, 0.74, 0.50> * 1.2 }
// Cold fill from the sky side so the shaded hull is not black.
light_source { <-3000, 4000, -6000> color rgb <0.30, 0.36, 0.55> shadowless }

sky_sphere {
  pigment {
    gradient y
    color_map {
      [0.000 color rgb <0.80, 0.45, 0.26>]
      [0.015 color rgb <0.50, 0.32, 0.32>]
      [0.050 color rgb <0.12, 0.12, 0.26>]
      [0.110 color rgb <0.03, 0.04, 0.11>]
      [1.000 color rgb <0.01, 0.01, 0.04>]
    }
  }
  // Thin streaks of cloud low over the horizon.
  pigment {
    bozo
    turbulence 0.4
    color_map {
      [0.00 color rgbt <0.16, 0.12, 0.17, 0.45>]
      [0.45 color rgbt <0.10, 0.09, 0.14, 0.80>]
      [0.60 color rgbt <0, 0, 0, 1>]
      [1.00 color rgbt <0, 0, 0, 1>]
    }
    scale <0.5, 0.02, 0.12>
  }
}


// The sea.
plane {
  y, 0
  texture {
    pigment { color rgb <0.02, 0.06, 0.10> }
    normal {
      average
      normal_map {
        [2 bumps 0.5 scale <14, 1, 5>]
        [1 wrinkles 0.4 scale <5, 1, 2>]
        [1 bumps 0.3 scale <2, 1, 0.8>]
      }
    }
    finish { ambient 0 diffuse 0.25 specular 0.6 roughness 0.01 reflection { 0.05, 0.35 fresnel on } }
  }
  interior { ior 1.33 }
}

// ---------------------------------------------------------------- the ship
// Length along x (bow at +x), breadth along z, deck at y = 9.
#declare HullPaint = texture {
  gradient y
  texture_map {
    [0.00 pigment { color rgb <0.45, 0.07, 0.05> } finish { diffuse 0.7 }]
    [0.29 pigment { color rgb <0.45, 0.07, 0.05> } finish { diffuse 0.7 }]
    [0.29 pigment { color rgb <0.07, 0.10, 0.20> } finish { diffuse 0.7 specular 0.2 }]
    [0.93 pigment { color rgb <0.07, 0.10, 0.20> } finish { diffuse 0.7 specular 0.2 }]
    [0.93 pigment { color rgb <0.85, 0.85, 0.82> } finish { diffuse 0.8 }]
    [1.00 pigment { color rgb <0.85, 0.85, 0.82> } finish { diffuse 0.8 }]
  }
  scale 14 translate -3 * y
}

#declare Hull = intersection {
  prism {
    linear_sweep linear_spline -3, 10.6, 9,
    <-62, -8>, <40, -8>, <52, -6.5>, <60, -3.5>, <64, 0>,
    <60, 3.5>, <52, 6.5>, <40, 8>, <-62, 8>
  }
  // Raked stem: the bow leans forward above the water.
  plane { x, 0 rotate z * -18 translate <61, 0, 0> }
  plane { x, 0 translate <67, 0, 0> }
  texture { HullPaint }
}

// Container stacks on deck, in bays of slightly uneven height.
#declare BoxColours = array[7] {
  <0.55, 0.10, 0.08>, <0.10, 0.25, 0.45>, <0.60, 0.45, 0.12>, <0.15, 0.35, 0.20>,
  <0.50, 0.50, 0.50>, <0.65, 0.28, 0.08>, <0.25, 0.15, 0.35>
}
#declare Seed = seed(7);
#declare Cargo = union {
  #declare Bay = 0;
  #while (Bay < 9)
    #declare X0 = -24 + Bay * 7.2;
    #declare Rows = 3 + int(rand(Seed) * 2.5);
    #if (Bay > 6) #declare Rows = 2; #end
    #declare Row = 0;
    #while (Row < 6)
      #declare Z0 = -7.2 + Row * 2.4;
      #declare Tier = 0;
      #while (Tier < Rows)
        box {
          <X0, 10.6 + Tier * 2.6, Z0>, <X0 + 6.8, 10.6 + Tier * 2.6 + 2.5, Z0 + 2.3>
          pigment { color rgb BoxColours[int(rand(Seed) * 6.99)] }
          finish { diffuse 0.8 }
          normal { gradient x 0.4 scale 0.35 }
        }
        #declare Tier = Tier + 1;
      #end
      #declare Row = Row + 1;
    #end
    #declare Bay = Bay + 1;
  #end
}

#declare White = texture { pigment { color rgb <0.88, 0.88, 0.85> } finish { diffuse 0.8 } }
#declare Glass = texture { pigment { color rgb <0.03, 0.04, 0.06> } finish { specular 0.8 reflection 0.2 } }
#declare LitGlass = texture { pigment { color rgb <1.0, 0.85, 0.55> } finish { ambient 0.9 diffuse 0 emission 0.9 } }

// Accommodation block and bridge aft.
#declare House = union {
  box { <-56, 10.6, -7>, <-40, 30, 7> texture { White } }
  box { <-54, 30, -7.5>, <-41, 34, 7.5> texture { White } }
  // Bridge wings.
  box { <-46, 32.2, -10.5>, <-41, 34, 10.5> texture { White } }
  box { <-55, 34, -7.8>, <-40.5, 34.6, 7.8> texture { White } }
  // Bridge windows across the front and along the sides.
  box { <-40.98, 31, -7.0>, <-40.9, 33.3, 7.0> texture { Glass } }
  // Rows of cabin windows, some lit.
  #declare Deck = 0;
  #while (Deck < 4)
    #declare W = 0;
    #while (W < 5)
      box {
        <-54 + W * 2.8, 13 + Deck * 4.2, -7.05>, <-52.6 + W * 2.8, 14.4 + Deck * 4.2, -7.0>
        #if (mod(W + Deck, 3) = 0) texture { LitGlass } #else texture { Glass } #end
      }
      #declare W = W + 1;
    #end
    box { <-40.05, 13 + Deck * 4.2, -5.5>, <-39.95, 14.4 + Deck * 4.2, 5.5> texture { Glass } }
    #declare Deck = Deck + 1;
  #end
  // Side windows of the bridge.
  box { <-54, 31, -7.55>, <-42, 33.3, -7.45> texture { Glass } }
  // Radar mast on top with its scanners.
  cylinder { <-48, 34.6, 0>, <-48, 41, 0>, 0.35 texture { White } }
  box { <-48.3, 38, -3>, <-47.7, 38.3, 3> texture { White } }
  box { <-48.2, 41, -2.5>, <-47.8, 41.3, 2.5> pigment { color rgb 0.2 } }
  box { <-46.2, 36, -2>, <-45.9, 36.25, 2> pigment { color rgb 0.2 } }
}

#declare Funnel = union {
  intersection {
    cylinder { <0, 10.6, 0>, <0, 37, 0>, 3.2 scale <1.5, 1, 1> }
    plane { x, 0 rotate z * 12 translate <3, 0, 0> }
  }
  cylinder { <0, 33, 0>, <0, 36.01, 0>, 3.25 scale <1.5, 1, 1> pigment { color rgb 0.08 } }
  translate <-60, 0, 0>
  texture { pigment { color rgb <0.75, 0.15, 0.08> } finish { diffuse 0.8 } }
}

// Foremast and forecastle.
#declare Fore = union {
  box { <50, 10.6, -5>, <58, 12.2, 5> texture { White } }
  cylinder { <54, 12.2, 0>, <54, 24, 0>, 0.3 texture { White } }
  box { <53.6, 21, -1.6>, <54.4, 21.3, 1.6> texture { White } }
  sphere { <54, 24.2, 0>, 0.4 texture { LitGlass } }
}

// Masthead and side lights: small points of light at dusk.
#declare NavLights = union {
  sphere { <-48, 41.6, 0>, 0.45 }
  sphere { <-43.5, 34.9, -10.3>, 0.35 pigment { color rgb <0.2, 1.0, 0.3> } }
  pigment { color rgb <1.0, 0.95, 0.8> }
  finish { ambient 1 diffuse 0 emission 1 }
}

// White water at the bow.
#declare Foam = texture {
  pigment {
    granite
    color_map {
      [0.0 color rgbt <0.9, 0.9, 0.92, 0.2>]
      [0.5 color rgbt <0.8, 0.85, 0.9, 0.7>]
      [1.0 color rgbt <0, 0, 0, 1>]
    }
    scale 3
  }
  finish { diffuse 0.9 }
}
#declare BowWave = union {
  disc { <0, 0.05, 0>, y, 1 scale <9, 1, 2.5> translate <57, 0, -6> }
  disc { <0, 0.05, 0>, y, 1 scale <9, 1, 2.5> translate <57, 0, 6> }
  texture { Foam }
}

#declare Ship = union {
  object { Hull }
  object { Cargo }
  object { House }
  object { Funnel }
  object { Fore }
  object { NavLights }
  object { BowWave }
}

object { Ship rotate y * 24 translate <0, 0, 40> }

// A second vessel far off on the horizon for scale.
union {
  box { <-6, 0, -1.5>, <6, 1.6, 1.5> }
  box { <-5, 1.6, -1>, <-2, 4, 1> }
  pigment { color rgb <0.12, 0.11, 0.14> }
  translate <-420, 0, 900>
}
