// The precompiled headers shared by several targets are made with this file; it holds no code.
