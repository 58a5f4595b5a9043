// SPDX-License-Identifier: MIT
// A Qt platform plugin that is found and loaded but cannot start, as a
// platform whose device or server is missing: the start-up test names it in
// QT_QPA_PLATFORM with DISPLAY set, so that only the platform is at fault.
#include <qpa/qplatformintegrationplugin.h>

class FailingPlatform : public QPlatformIntegrationPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QPlatformIntegrationFactoryInterface_iid FILE "failing_platform.json")

public:
    QPlatformIntegration* create(const QString& /*key*/, const QStringList& /*parameters*/) override
    {
        return nullptr;
    }
};

#include "failing_platform.moc"
