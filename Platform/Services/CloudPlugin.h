#pragma once

// The native entry points of the cloud key-value store: the values live in
// the kit's database, shared by every process of this machine; answers go to
// "iCloudManager". A change made by another process is told once as
// "OnCloudDataChanged" (PumpCloudChanges, ServicesKit.h). Main thread only.
extern "C"
{
    void _initCloud();
    void _setString(const char* key, const char* value);
    void _setDouble(const char* key, double value);
    void _setData(const char* key, const char* byteText);
    void _requestDataForKey(const char* key);
}
