// A port that writes the product's name itself, for the check to refuse.
const char* const BUILD_FAILURE = "error while building Tavlin";
