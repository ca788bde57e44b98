/*
 * Builds the settings object directly in the caller, sharing no instance.
 */
#include "ui/user_settings.h"

using namespace Qt::StringLiterals;

QSettings UserSettings()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, u"tessik"_s, u"tessik"_s);
}
