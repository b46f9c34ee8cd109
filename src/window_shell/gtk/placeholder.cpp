// The GTK backend's sources replace this file.
