// Internal: how many threads a port's video decoder runs on.
//
// A port asks for one or more decoding threads (VP_SetDecodeThreads). More
// than one pays only while the machine has cores to spare: with as many
// streams decoding as there are cores, each stream's own thread already keeps
// every core busy, and a second thread per decoder only adds its hand-offs
// (about 15 % more CPU per picture for H.264 frame threads) and a picture of
// delay. So a decoder gets the threads asked for while every open video
// decoder could have as many without more threads than cores, else one. The
// choice is made when the decoder opens and again at each key frame, where a
// decoder whose share changed is drained and opened anew: no picture is lost.
#pragma once

namespace vidaplay {

// The threads for a decoder asking for `asked` with `openDecoders` video
// decoders open in the process (itself included) on `cores` cores.
int decodeThreadsFor(int asked, int openDecoders, int cores);
// The cores the process may run on (its CPU affinity, read once); a test
// sets another number, 0 restores the real one.
int usableCores();
void setUsableCores(int cores);
// Video decoders open in the process now.
int openVideoDecoders();
// The threads of the open video decoder of a port; 0 when none is open or
// the port does not exist.
int videoDecodeThreadsOf(int port);

}  // namespace vidaplay
