#pragma once

// Start-up and shutdown of the shader state that lives for the process:
// the property-name table (resolving names registered before start-up), the
// keyword registry, the default texture environments and the global sheet.
// Start-up runs before the first scene loads; shutdown after the last
// material is gone.
void InitializeShaderSystem();
void CleanupShaderSystem();
