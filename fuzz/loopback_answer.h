#pragma once
// A loopback HTTP server for the network fuzz targets: every request is answered with the bytes last
// set, then the connection closes.

#include <string>

namespace glimmet::fuzz {

// Starts the server on first use and returns its "127.0.0.1:port".
std::string AnswerWith(const std::string& reply);

} // namespace glimmet::fuzz
