/*
 * Declares the int function that hud.cpp adds to Storage().
 */
#pragma once
int Core();
