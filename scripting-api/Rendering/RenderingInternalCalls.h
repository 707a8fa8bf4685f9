#pragma once

#include "Runtime/Simulation/Scripting/ScriptingRuntime.h"

// Every table of the rendering script classes, in case-insensitive order of
// the class names.
const InternalCallTable* GetRenderingInternalCallTables(int& outCount);
void RegisterRenderingInternalCalls();
// The groups' tables (Gradient, Material, Shader).
const InternalCallTable* GetMaterialInternalCallTables(int& outCount);
// RenderTexture, Texture, Texture2D, Texture3D.
const InternalCallTable* GetTextureInternalCallTables(int& outCount);
// Mesh, MeshFilter, Renderer, Sprite, SpriteRenderer.
const InternalCallTable* GetRendererInternalCallTables(int& outCount);
// Light, RenderSettings, the spherical harmonics, Screen, Skybox.
const InternalCallTable* GetLightingInternalCallTables(int& outCount);
// GUILayer, GUITexture.
const InternalCallTable* GetGUIElementInternalCallTables(int& outCount);
// Camera.
const InternalCallTable* GetCameraInternalCallTables(int& outCount);
// ComputeBuffer, Gizmos, GL, Graphics.
const InternalCallTable* GetGraphicsInternalCallTables(int& outCount);
// Display.
const InternalCallTable* GetDisplayInternalCallTables(int& outCount);
// Gives the mouse-event pass the GUI layers' hit test.
void InstallGUILayerMouseHitTest();
// Links the rendering script classes into the program.
void LinkRenderingScriptClasses();
