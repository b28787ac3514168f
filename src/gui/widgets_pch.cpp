// The precompiled header of the widget libraries is made with this file; it holds no code.
