// tc_synth PARAMS.json OUT.wav: renders one sound clip of the game from its parameter file: a
// sound (NAME.synth.json) or a music loop of note patterns (NAME.music.json).
#include <exception>
#include <fstream>
#include <iostream>

#include <nlohmann/json.hpp>

#include "Sequencer.h"
#include "Synth.h"
#include "WavWriter.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: tc_synth PARAMS.json OUT.wav\n";
    return 2;
  }
  try {
    std::ifstream in(argv[1]);
    if (!in) throw std::runtime_error("cannot read the parameter file");
    const nlohmann::json j = nlohmann::json::parse(in);
    const std::string name = argv[1];
    const std::string musicEnding = ".music.json";
    if (name.size() > musicEnding.size() && name.compare(name.size() - musicEnding.size(), musicEnding.size(), musicEnding) == 0) {
      const synth::Music music = synth::ParseMusic(j);
      synth::WriteWav(argv[2], synth::RenderLoop(music), music.once.sampleRate);
    } else {
      const synth::Params params = synth::ParseParams(j);
      synth::WriteWav(argv[2], synth::Render(params), params.sampleRate);
    }
  } catch (const std::exception& e) {
    std::cerr << "tc_synth: " << argv[1] << ": " << e.what() << "\n";
    return 1;
  }
  return 0;
}
