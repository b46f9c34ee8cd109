// The fake backend's sources replace this file.
