#pragma once

// Role of a user account; a feature open to role N is open to every higher role.
enum UserRole : int
{
    UserRoleNobody = 0,
    UserRoleGuest = 1,
    UserRoleOperator = 2,
    UserRoleSeniorOperator = 3,
    UserRoleAdministrator = 4,
    UserRoleRoot = 5
};
