// The file the test framework's precompiled header is made with (sanitizer
// builds); it holds nothing of its own.
