/* Ids shared by the resource scripts and the code that loads the resources. */
#ifndef WENDLE_RESOURCE_IDS_H
#define WENDLE_RESOURCE_IDS_H

#define WENDLE_ICON_APPLICATION 101

#define WENDLE_DIALOG_ABOUT 102
#define WENDLE_ABOUT_LINK 1001
#define WENDLE_ABOUT_VERSION 1002
#define WENDLE_ABOUT_NAME 1003

#endif
